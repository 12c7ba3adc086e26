import { previewAddress } from '$lib/api/files';
import { resolveUrl } from '$lib/platform/address';
import { isDesktop } from '$lib/platform/kind';
import { request } from '$lib/platform/request';
import { serviceBlob } from '$lib/platform/service-bytes';
import type { ViewedDocument } from './viewed';

/**
 * Opens a document in a new tab: the web view's own loader lacks the desktop session, so there the
 * in-memory copy is opened (and released once the new tab had time to read it).
 */
export async function openInNewTab(document: ViewedDocument): Promise<void> {
	const address = previewAddress(document);
	if (!isDesktop()) {
		window.open(resolveUrl(address), '_blank', 'noopener');
		return;
	}
	const copy = URL.createObjectURL(await serviceBlob(address));
	window.open(copy, '_blank', 'noopener');
	setTimeout(() => URL.revokeObjectURL(copy), 60_000);
}

/**
 * Prints a document from a hidden frame: the desktop prints an in-memory copy (its loader lacks the
 * session), the web the preview address. The frame and the copy go once printing returns.
 */
export async function printDocument(document: ViewedDocument): Promise<void> {
	const address = previewAddress(document);
	let copy: string | null = null;
	if (isDesktop()) {
		const response = await request(address);
		if (!response.ok) throw new Error(`Print fetch failed: ${response.status}`);
		copy = URL.createObjectURL(await response.blob());
	}
	const frame = window.document.createElement('iframe');
	frame.style.display = 'none';
	frame.src = copy ?? resolveUrl(address);
	frame.addEventListener('load', () => {
		try {
			frame.contentWindow?.print();
		} finally {
			setTimeout(() => {
				frame.remove();
				if (copy) URL.revokeObjectURL(copy);
			}, 1000);
		}
	});
	window.document.body.append(frame);
}
