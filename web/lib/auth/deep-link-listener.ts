import { hostBridge } from '$lib/platform/bridge';
import { handleDeepLink, type DeepLinkContext } from './oauth-callback';
import { browserStorage } from './storage';

/** A link handed to the running app (a second launch forwarded by the single-instance guard). */
export const SECOND_LAUNCH_EVENT = 'deep-link-received';
/** Marks, in the main window's session storage, that the links the app started with were read. */
export const START_LINKS_READ_KEY = 'quenby-start-links-read';

/**
 * Listens for quenby:// links from the host for as long as the root layout lives; returns
 * the function that stops listening. Links are handled one at a time, in arrival order: first
 * those the app was started with (once per run, in the main window), then forwarded ones.
 */
export function startDeepLinkListener(context: DeepLinkContext = {}): () => void {
	const bridge = hostBridge();
	if (!bridge) return () => undefined;

	let queue = Promise.resolve();
	const follow = (url: unknown) =>
		typeof url === 'string'
			? handleDeepLink(url, { windowLabel: bridge.label, ...context }).catch(() => undefined)
			: Promise.resolve();

	// Session storage lasts as long as the window, so the reloads a link itself causes do not read it
	// again; without it the start links are left unread rather than followed on every load.
	const session = context.session ?? browserStorage('sessionStorage');
	if (bridge.label === 'main' && session && !session.getItem(START_LINKS_READ_KEY)) {
		session.setItem(START_LINKS_READ_KEY, '1');
		queue = bridge.invoke<string[] | null>('deep_link.get_current').then(
			async (links) => {
				for (const link of Array.isArray(links) ? links : []) await follow(link);
			},
			(error: unknown) => console.warn('[Deep Link] Could not read the start link:', error)
		);
	}
	const stop = bridge.listen(SECOND_LAUNCH_EVENT, (url) => {
		queue = queue.then(() => follow(url));
	});
	return stop;
}
