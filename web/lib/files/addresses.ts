import { MAIL_ATTACHMENTS_PREFIX } from './storage-key';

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

const segment = encodeURIComponent;

/** The address to save a file from; previewAddress() gives the one to show it inline. */
export function fileAddress(file: FileRecord): string {
	if (file.source === 'organisation-document' && file.organisationId) {
		return `/api/${segment(file.organisationId)}/documents/documents/${segment(file.id)}/download`;
	}
	if (file.source === 'tender-file' && file.packageId) {
		return file.documentId
			? `/api/documents/${segment(file.documentId)}/download`
			: `/api/tenders/${segment(file.packageId)}/files/${segment(file.id)}/download`;
	}
	if (file.packageId && file.id) {
		return `/api/procurement/packages/${segment(file.packageId)}/files/${segment(file.id)}/download`;
	}
	if (file.storageKey?.startsWith(MAIL_ATTACHMENTS_PREFIX)) {
		return `/api/files/mail-attachments/${segment(file.storageKey.slice(MAIL_ATTACHMENTS_PREFIX.length))}`;
	}
	return `/api/documents/${segment(file.id)}/download`;
}

export function withPreview(address: string): string {
	return `${address}${address.includes('?') ? '&' : '?'}preview=true`;
}

export function previewAddress(file: FileRecord): string {
	return withPreview(fileAddress(file));
}

/** A stored file by its key; the key travels as one path segment. */
export function storedFileAddress(key: string, mode?: 'preview' | 'download'): string {
	const address = `/api/files/storage/${encodeURIComponent(key)}`;
	return mode ? `${address}?${mode}=true` : address;
}

export function documentDownloadAddress(documentId: string): string {
	return `/api/documents/${segment(documentId)}/download`;
}

export function documentPreviewAddress(documentId: string): string {
	return `/api/documents/${segment(documentId)}/preview`;
}
