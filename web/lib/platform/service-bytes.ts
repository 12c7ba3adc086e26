import type { Attachment } from 'svelte/attachments';
import { serviceBase } from './address';
import { getPlatform, type PlatformKind } from './kind';
import { request, type RequestOptions } from './request';

/**
 * Service files shown inside the app: pictures, inline previews and the pictures in formatted
 * text. The desktop web view's own loader lacks the session cookie (it lives in the host's HTTP
 * client), so their bytes come through request() and are shown from an object URL.
 *
 * An object URL belongs to the app's origin, so it is always made with a type the app chose
 * for what it shows, never the type the service or the uploader gave: an uploaded HTML page
 * previewed as text stays text, and bytes that are not a picture never become one. An SVG
 * drawing (which may hold script) is shown from a data: address, whose origin is nobody's.
 */

/** What the app shows the bytes as. */
export type DisplayKind = 'picture' | 'pdf' | 'text';

/** A service file's bytes through the request layer (the session rides along on every kind). */
export async function serviceBlob(url: string, options?: RequestOptions): Promise<Blob> {
	const response = await request(url, options);
	if (!response.ok) throw new Error(`Download failed: ${response.status}`);
	return response.blob();
}

const startsWith = (bytes: Uint8Array, at: number, expected: readonly number[] | string) =>
	[...(typeof expected === 'string' ? new TextEncoder().encode(expected) : expected)].every(
		(byte, index) => bytes[at + index] === byte
	);

/** The picture formats the app shows, told by their first bytes. */
const PICTURES: readonly [string, (bytes: Uint8Array) => boolean][] = [
	['image/png', (bytes) => startsWith(bytes, 0, [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])],
	['image/jpeg', (bytes) => startsWith(bytes, 0, [0xff, 0xd8, 0xff])],
	['image/gif', (bytes) => startsWith(bytes, 0, 'GIF8')],
	['image/webp', (bytes) => startsWith(bytes, 0, 'RIFF') && startsWith(bytes, 8, 'WEBP')],
	['image/avif', (bytes) => startsWith(bytes, 4, 'ftypavif')],
	['image/bmp', (bytes) => startsWith(bytes, 0, 'BM')],
	['image/x-icon', (bytes) => startsWith(bytes, 0, [0, 0, 1, 0])]
];

const SVG = /^\uFEFF?\s*(<\?xml[^>]*>\s*)?(<!--[\s\S]*?-->\s*)*(<!DOCTYPE svg[^>]*>\s*)?<svg[\s>]/i;
const SVG_TYPE = 'image/svg+xml';

/** The type to show `head` (the file's first bytes) as; null when they are not of that kind. */
export function displayType(kind: DisplayKind, head: Uint8Array): string | null {
	if (kind === 'pdf') return 'application/pdf';
	if (kind === 'text') return 'text/plain; charset=utf-8';
	const raster = PICTURES.find(([, matches]) => matches(head))?.[0];
	if (raster) return raster;
	return SVG.test(new TextDecoder().decode(head)) ? SVG_TYPE : null;
}

/** The address to show the bytes from and whether it is an object URL to revoke. */
async function displayAddress(blob: Blob, kind: DisplayKind): Promise<{ src: string; objectUrl: boolean }> {
	const type = displayType(kind, new Uint8Array(await blob.slice(0, 1024).arrayBuffer()));
	if (!type) throw new Error('Not a picture');
	if (type === SVG_TYPE)
		return { src: `data:${SVG_TYPE};charset=utf-8,${encodeURIComponent(await blob.text())}`, objectUrl: false };
	return { src: URL.createObjectURL(blob.slice(0, blob.size, type)), objectUrl: true };
}

/**
 * Whether a picture must be fetched: on native kinds the service's pictures need the session.
 * Elsewhere an `<img>` loads the address itself (an image element never runs what it loads).
 */
export function loadsThroughRequest(
	address: string,
	kind: PlatformKind = getPlatform(),
	base: string = serviceBase()
): boolean {
	if (kind === 'web') return false;
	if (address.startsWith('/') && !address.startsWith('//')) return true;
	return base !== '' && address.startsWith(`${base}/`);
}

export interface DisplayCallbacks {
	/** The address to show: the given one, or an object URL that lives until the load is stopped. */
	ready: (src: string) => void;
	failed: (error: unknown) => void;
}

const ACCEPT: Record<DisplayKind, string> = { picture: 'image/*', pdf: 'application/pdf', text: 'text/*' };

/**
 * Starts showing a service file; returns the function that stops it, which also cancels the
 * fetch and revokes the object URL. A load stopped before it settles reports nothing. Frames
 * (PDF, text) always go through an object URL, so the app's choice of type holds on the web too.
 */
export function showServiceBytes(address: string, kind: DisplayKind, callbacks: DisplayCallbacks): () => void {
	if (kind === 'picture' && !loadsThroughRequest(address)) {
		callbacks.ready(address);
		return () => undefined;
	}
	const controller = new AbortController();
	let objectUrl: string | null = null;
	let stopped = false;
	void (async () => {
		try {
			const blob = await serviceBlob(address, { signal: controller.signal, headers: { Accept: ACCEPT[kind] } });
			if (stopped) return;
			const shown = await displayAddress(blob, kind);
			if (shown.objectUrl) objectUrl = shown.src;
			callbacks.ready(shown.src);
		} catch (error) {
			if (stopped) return;
			console.warn('[service-bytes]', address, error instanceof Error ? error.message : error);
			callbacks.failed(error);
		}
	})();
	return () => {
		stopped = true;
		controller.abort();
		if (objectUrl) URL.revokeObjectURL(objectUrl);
		objectUrl = null;
	};
}

/**
 * `<img {@attach serviceImage(address)}>`: shows a service picture on every kind. A failed load
 * fires the element's error event, so its own error handling (fallbacks, retries) applies.
 */
export function serviceImage(address: string | null | undefined): Attachment<HTMLImageElement> {
	return (image) => {
		if (!address) return;
		return showServiceBytes(address, 'picture', {
			ready: (src) => (image.src = src),
			failed: () => image.dispatchEvent(new Event('error'))
		});
	};
}

/**
 * Shows the service pictures inside rendered formatted text on every kind; the others keep
 * their address. Returns the function that stops the loads and revokes their object URLs.
 */
export function showServiceImages(root: ParentNode): () => void {
	const stops = [...root.querySelectorAll('img')].flatMap((image) => {
		const address = image.getAttribute('src');
		if (!address || !loadsThroughRequest(address)) return [];
		image.removeAttribute('src');
		return [showServiceBytes(address, 'picture', { ready: (src) => (image.src = src), failed: () => undefined })];
	});
	return () => stops.forEach((stop) => stop());
}

/**
 * One inline view (a frame, an image, a print) that shows one file at a time: showing another
 * or closing releases the previous one, and a fetch overtaken by a newer show() is dropped.
 */
export class InlinePreview {
	#stop: () => void = () => undefined;

	/** The address to show, or null when a newer show() or close() overtook it. */
	show(address: string, kind: DisplayKind): Promise<string | null> {
		this.#stop();
		return new Promise((resolve, reject) => {
			const stop = showServiceBytes(address, kind, { ready: resolve, failed: reject });
			this.#stop = () => {
				stop();
				resolve(null);
			};
		});
	}

	close(): void {
		this.#stop();
		this.#stop = () => undefined;
	}
}
