import { hostBridge } from '$lib/platform/bridge';
import { handleDeepLink, type DeepLinkContext } from './oauth-callback';

/** A second launch forwarded by the single-instance guard: the whole URL. */
export const SECOND_LAUNCH_EVENT = 'deep-link-received';
/** The operating system asked the running app to open links: a list of URLs. */
export const OPEN_URLS_EVENT = 'deep-link://new-url';

/**
 * Listens for quenby:// links from the host for as long as the root layout lives; returns
 * the function that stops listening. Links are handled one at a time, in arrival order.
 */
export function startDeepLinkListener(context: DeepLinkContext = {}): () => void {
	const bridge = hostBridge();
	if (!bridge) return () => undefined;

	let queue = Promise.resolve();
	const handle = (url: unknown) => {
		if (typeof url !== 'string') return;
		queue = queue.then(() => handleDeepLink(url, context)).catch(() => undefined);
	};
	const stops = [
		bridge.listen(SECOND_LAUNCH_EVENT, handle),
		bridge.listen(OPEN_URLS_EVENT, (urls) => {
			if (Array.isArray(urls)) urls.forEach(handle);
		})
	];
	return () => stops.forEach((stop) => stop());
}
