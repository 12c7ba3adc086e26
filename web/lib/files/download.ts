import { documentsZip } from '$lib/api/files';
import { download, saveBlob } from '$lib/platform/download';
import { saveName, fileNameFromContentDisposition } from './save-name';

/** What a download button does: save the file at `address` under the record's name. */
export function downloadFile(address: string, fileName: string | null | undefined): Promise<void> {
	return download(address, saveName(fileName));
}

export const ZIP_CREATED = 'ZIP file created successfully';
export const ZIP_FAILED = 'Failed to create ZIP file';

/**
 * Asks the service for one ZIP of the given documents and saves it under the name the answer
 * offers, else "documents.zip". A refusal rejects with the fixed text to show; the service's own
 * reason goes to the log.
 */
export async function downloadDocumentsZip(documentIds: string[]): Promise<string> {
	const zip = await documentsZip(documentIds, ZIP_FAILED);
	if (!zip.ok) {
		console.warn('[files] ZIP download refused:', zip.message);
		throw new Error(ZIP_FAILED);
	}
	const fileName = fileNameFromContentDisposition(zip.disposition, 'documents.zip');
	saveBlob(zip.blob, fileName);
	return fileName;
}
