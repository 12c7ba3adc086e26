import type { StoredFile, UploadSource } from './upload';

/**
 * How records refer to a stored file. Documents call the size `contentLength` and contract
 * attachments call the key `filePath` and the size `fileSize`; screens map those names here.
 */
export interface FileReference {
	documentId: string;
	storageKey: string;
	fileName: string;
	size: number;
	contentType: string;
}

export function fileReference(stored: StoredFile, storageKey: string, file: UploadSource, contentType: string): FileReference {
	return { documentId: stored.documentId, storageKey, fileName: file.name, size: file.size, contentType };
}
