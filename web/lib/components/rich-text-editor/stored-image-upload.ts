import { previewAddress } from '$lib/api/files';
import { storageKey } from '$lib/files/storage-key';
import { uploadFile } from '$lib/files/upload';
import { defaultTransport, type Transport } from '$lib/platform/upload-transport';
import { resolveUrl } from '$lib/platform/address';
import type { ImageUpload } from './images';

/** Images put into formatted text are stored as the project's files, under their own namespace. */
export const EDITOR_IMAGES_NAMESPACE = 'editor-images';

/** The editor's image upload for a project: the image becomes a stored file shown by its preview address. */
export function storedImageUpload(
	project: { projectId: string; organisationId: string },
	transport: Transport = defaultTransport
): ImageUpload {
	return async (file) => {
		const target = { ...project, key: storageKey(EDITOR_IMAGES_NAMESPACE, file.name) };
		const stored = await uploadFile({ file, target, signal: new AbortController().signal }, transport);
		return { url: resolveUrl(previewAddress({ id: stored.documentId })), name: file.name };
	};
}
