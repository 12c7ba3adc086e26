import { resolveUrl } from '$lib/platform/address';
import { isDesktop } from '$lib/platform/kind';
import { fetchServiceBlob } from '$lib/platform/download';

/**
 * The address an inline view (frame, image, print) shows for a file. The desktop web view
 * cannot hand the session to such loads, so there the file is fetched through the request
 * layer and shown from memory; the object address is released when the shown file changes
 * or the view closes. A fetch that settles after the view moved on is dropped.
 */
export class InlinePreview {
	#objectUrl: string | null = null;
	#generation = 0;

	/** The address to show for `previewAddress`, or null when a newer show() or close() overtook it. */
	async show(previewAddress: string): Promise<string | null> {
		const generation = ++this.#generation;
		this.#release();
		if (!isDesktop()) return resolveUrl(previewAddress);
		let blob: Blob;
		try {
			blob = await fetchServiceBlob(previewAddress);
		} catch (error) {
			if (generation !== this.#generation) return null;
			throw error;
		}
		if (generation !== this.#generation) return null;
		this.#objectUrl = URL.createObjectURL(blob);
		return this.#objectUrl;
	}

	close(): void {
		this.#generation++;
		this.#release();
	}

	#release(): void {
		if (this.#objectUrl) URL.revokeObjectURL(this.#objectUrl);
		this.#objectUrl = null;
	}
}
