/** Deleting a temporary upload as the temporary page does it: its details, its stored file, then the document. */
import { deleteDocument, getDocumentFields } from '$lib/api/documents';
import { deleteStoredFile } from '$lib/api/files';

/**
 * The stored-file step names the file by the document's id and name; the service answers a key
 * that names nothing with success, and deleting the document removes its stored file itself.
 */
export async function deleteTemporaryDocument(id: string): Promise<boolean> {
	const details = await getDocumentFields(id);
	if (!details.ok) return false;
	if (!(await deleteStoredFile(`documents/${id}-${details.answer.data.fileName}`))) return false;
	return (await deleteDocument(id)).ok;
}
