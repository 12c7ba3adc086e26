/** File storage: the addresses files are saved and shown from, uploads, deletion and ZIPs. */
import { MAIL_ATTACHMENTS_PREFIX } from '$lib/files/storage-key';
import { request } from '$lib/platform/request';
import { api, responseFailureText, sendAction, withQuery } from './client';

/** A file's record as far as its address depends on it. */
export interface FileRecord {
	id: string;
	documentId?: string | null;
	storageKey?: string | null;
	packageId?: string | null;
	organisationId?: string | null;
	/** Where the record comes from, when its fields alone cannot tell. */
	source?: 'organisation-document' | 'tender-file' | 'package-file' | 'project-document' | 'mail-attachment';
}

/** The address to save a file from; previewAddress() gives the one to show it inline. */
export function fileAddress(file: FileRecord): string {
	if (file.source === 'organisation-document' && file.organisationId) {
		return api`/${file.organisationId}/documents/documents/${file.id}/download`;
	}
	if (file.source === 'tender-file' && file.packageId) {
		return file.documentId
			? api`/documents/${file.documentId}/download`
			: api`/tenders/${file.packageId}/files/${file.id}/download`;
	}
	if (file.packageId && file.id) {
		return api`/procurement/packages/${file.packageId}/files/${file.id}/download`;
	}
	if (file.storageKey?.startsWith(MAIL_ATTACHMENTS_PREFIX)) {
		return api`/files/mail-attachments/${file.storageKey.slice(MAIL_ATTACHMENTS_PREFIX.length)}`;
	}
	return api`/documents/${file.id}/download`;
}

export function withPreview(address: string): string {
	return withQuery(address, { preview: true });
}

export function previewAddress(file: FileRecord): string {
	return withPreview(fileAddress(file));
}

/** A stored file by its key; the key travels as one path segment. */
export function storedFileAddress(key: string, mode?: 'preview' | 'download'): string {
	const address = api`/files/storage/${key}`;
	return mode ? withQuery(address, { [mode]: true }) : address;
}

export function documentDownloadAddress(documentId: string): string {
	return api`/documents/${documentId}/download`;
}

export function documentPreviewAddress(documentId: string): string {
	return api`/documents/${documentId}/preview`;
}

/** A document's thumbnail: project documents when a project is given, else organisation documents. */
export function thumbnailPath(
	organisationId: string,
	projectId: string | null | undefined,
	documentId: string
): string {
	return projectId
		? api`/${organisationId}/${projectId}/documents/${documentId}/thumbnail`
		: api`/${organisationId}/documents/documents/${documentId}/thumbnail`;
}

/** The service's answer for a stored file; it always holds the new document row's id. */
export type StoredFile = { documentId: string } & Record<string, unknown>;

/** Where a file is stored and whose it is. */
export interface UploadTarget {
	/** The storage key, made with storageKey() or mailAttachmentKey(). */
	key: string;
	projectId: string;
	organisationId: string;
}

/** Uploads go through their own transport (it reports byte progress); these are their addresses. */
export const storagePaths = {
	single: (target: UploadTarget, contentType: string) =>
		withQuery(api`/files/storage`, {
			key: target.key,
			contentType,
			projectId: target.projectId,
			organisationId: target.organisationId
		}),
	partAddresses: api`/files/presigned-multipart-url`,
	completeParts: api`/files/complete-multipart-upload`
};

/** Removes a stored file by the key it was stored under; true when the service agreed. */
export async function deleteStoredFile(key: string): Promise<boolean> {
	return (
		await sendAction(withQuery(api`/files/storage`, { key }), { method: 'DELETE', fallback: 'Failed to delete file' })
	).ok;
}

/** Bytes a service operation answers with, and the name it offers; or the text to show. */
export type FileAnswer = { ok: true; blob: Blob; disposition: string | null } | { ok: false; message: string };

/** An operation answered with a file (ZIP, combined PDF, a download fetched into memory). */
export async function fileAnswer(
	path: string,
	init: { method?: string; body?: object },
	fallback: string
): Promise<FileAnswer> {
	let response: Response;
	try {
		response = await request(path, {
			method: init.method ?? 'GET',
			body: init.body === undefined ? undefined : JSON.stringify(init.body)
		});
	} catch {
		return { ok: false, message: fallback };
	}
	if (!response.ok) return { ok: false, message: await responseFailureText(response, fallback, ['message', 'error']) };
	return { ok: true, blob: await response.blob(), disposition: response.headers.get('Content-Disposition') };
}

/**
 * One ZIP of the given documents: its bytes and the name the answer offers (the caller's
 * fallback name otherwise), or the text to show when the service refuses.
 */
export function documentsZip(documentIds: string[], fallback: string): Promise<FileAnswer> {
	return fileAnswer(api`/documents/downloadzip`, { method: 'POST', body: { documentIds } }, fallback);
}
