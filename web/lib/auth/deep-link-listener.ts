import { hostBridge } from '$lib/platform/bridge';
import { handleDeepLink, type DeepLinkContext } from './oauth-callback';

/** A link handed to the running app (a second launch forwarded by the single-instance guard). */
export const SECOND_LAUNCH_EVENT = 'deep-link-received';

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
		queue = queue.then(() => handleDeepLink(url, { windowLabel: bridge.label, ...context })).catch(() => undefined);
	};
	return bridge.listen(SECOND_LAUNCH_EVENT, handle);
}
