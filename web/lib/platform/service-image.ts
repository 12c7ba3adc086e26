import type { Attachment } from 'svelte/attachments';
import { serviceBase } from './address';
import { getPlatform, type PlatformKind } from './kind';
import { fetchServiceBlob } from './download';

/**
 * How a picture is loaded. On native kinds the web view's own loader lacks the session cookie
 * (it lives in the host's HTTP client), so the service's pictures must come through request().
 */
export function loadsThroughRequest(address: string, kind: PlatformKind = getPlatform(), base: string = serviceBase()): boolean {
	if (kind === 'web') return false;
	if (address.startsWith('/') && !address.startsWith('//')) return true;
	return base !== '' && address.startsWith(`${base}/`);
}

export interface ImageCallbacks {
	/** The address to show: the given one, or an object URL that lives until the load is stopped. */
	ready: (src: string) => void;
	failed: () => void;
}

/**
 * Starts loading a picture; returns the function that stops it, which also revokes its object
 * URL. A picture the session cannot read (any non-2xx answer) or a failed request counts as failed.
 */
export function loadServiceImage(address: string, callbacks: ImageCallbacks): () => void {
	if (!loadsThroughRequest(address)) {
		callbacks.ready(address);
		return () => undefined;
	}
	const controller = new AbortController();
	let objectUrl: string | null = null;
	let stopped = false;
	void (async () => {
		try {
			const picture = await fetchServiceBlob(address, { signal: controller.signal, headers: { Accept: 'image/*' } });
			if (stopped) return;
			objectUrl = URL.createObjectURL(picture);
			callbacks.ready(objectUrl);
		} catch (error) {
			if (stopped) return;
			console.warn('[service-image]', error);
			callbacks.failed();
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
		return loadServiceImage(address, {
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
		return [loadServiceImage(address, { ready: (src) => (image.src = src), failed: () => undefined })];
	});
	return () => stops.forEach((stop) => stop());
}
