import type { StoredFile } from '$lib/api/files';
import type { FileReference } from '$lib/api/records';
import type { UploadSource } from './upload';

export function fileReference(
	stored: StoredFile,
	storageKey: string,
	file: UploadSource,
	contentType: string
): FileReference {
	return { documentId: stored.documentId, storageKey, fileName: file.name, size: file.size, contentType };
}
