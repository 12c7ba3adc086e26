import { clientId } from '$lib/ids/client-id';

// Whitespace runs and these characters would break a key once it is placed in a path or query.
const UNSAFE = /\s+|[#%&{}\\<>*?/$!'":@+`|=]/g;

/** The stored form of a user's file name: unsafe characters become "-", runs of "-" collapse. */
export function sanitiseFileName(name: string): string {
	return name.replace(UNSAFE, '-').replace(/-{2,}/g, '-');
}

/** The extension of a file name without its dot, or "" when there is none. */
export function fileExtension(name: string): string {
	const dot = name.lastIndexOf('.');
	return dot > 0 && dot < name.length - 1 ? name.slice(dot + 1) : '';
}

/** `{namespace}/{uploadId}-{sanitised name}`; the namespace is given without slashes at either end. */
export function storageKey(namespace: string, fileName: string, uploadId: string = clientId()): string {
	return `${namespace}/${uploadId}-${sanitiseFileName(fileName)}`;
}

export const documentsNamespace = (): string => 'documents';
export const contractNamespace = (contractId: string): string => `contracts/${contractId}`;
export const claimNotesNamespace = (contractId: string, claimId: string): string =>
	`contracts/${contractId}/progress-claims/${claimId}/notes`;
export const claimJustificationsNamespace = (contractId: string, claimId: string): string =>
	`contracts/${contractId}/progress-claims/${claimId}/justifications`;
export const claimComplianceNamespace = (claimId: string): string => `contracts/${claimId}/compliance`;
export const claimCommentsNamespace = (claimId: string): string => `contracts/${claimId}/comments`;

export const MAIL_ATTACHMENTS_PREFIX = 'mail-attachments/';

/**
 * Mail attachments keep only the extension. It goes through the same rule as names and keeps
 * only letters and digits, so a name like "scan.pdf#2" cannot put "#" into an address.
 */
export function mailAttachmentKey(fileName: string, uploadId: string = clientId()): string {
	const extension = sanitiseFileName(fileExtension(fileName)).replace(/[^\p{L}\p{N}]/gu, '');
	return extension ? `${MAIL_ATTACHMENTS_PREFIX}${uploadId}.${extension}` : `${MAIL_ATTACHMENTS_PREFIX}${uploadId}`;
}

/** A key placed in an address path travels as one encoded segment. */
export function keyPathSegment(key: string): string {
	return encodeURIComponent(key);
}
