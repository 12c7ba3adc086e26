import { download, saveBlob } from '$lib/platform/download';
import { request } from '$lib/platform/request';
import { responseFailureText } from '$lib/api/answers';
import { saveName, fileNameFromContentDisposition } from './save-name';

/** What a download button does: save the file at `address` under the record's name. */
export function downloadFile(address: string, fileName: string | null | undefined): Promise<void> {
	return download(address, saveName(fileName));
}

export const ZIP_CREATED = 'ZIP file created successfully';
export const ZIP_FAILED = 'Failed to create ZIP file';

/**
 * Asks the service for one ZIP of the given documents and saves it under the name the answer
 * offers, else "documents.zip". Rejects with the text to show when the service refuses.
 */
export async function downloadDocumentsZip(documentIds: string[]): Promise<string> {
	const response = await request('/api/documents/downloadzip', { method: 'POST', body: JSON.stringify({ documentIds }) });
	if (!response.ok) throw new Error(await responseFailureText(response, ZIP_FAILED));
	const fileName = fileNameFromContentDisposition(response.headers.get('Content-Disposition'), 'documents.zip');
	saveBlob(await response.blob(), fileName);
	return fileName;
}
