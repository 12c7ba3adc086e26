import { exchangeToken } from '$lib/api/session';
import { parseDeepLink, redactedLink } from './deep-link';
import { acceptCallback } from './pending-sign-in';
import { PENDING_INFO_FETCH_KEY } from './remembered-accounts';
import { safeReturnTo } from './return-to';
import { browserStorage, type KeyValueStore } from './storage';

export interface DeepLinkContext {
	/** Where the pending provider sign-in is kept (local storage). */
	pending?: KeyValueStore;
	/** Where the "refresh remembered accounts" flag goes (session storage). */
	session?: KeyValueStore;
	go?: (address: string) => void;
	now?: number;
	/** The host window this page runs in; links reach every window, sign-in belongs to `main`. */
	windowLabel?: string;
}

/** Handles one quenby:// link the host handed over. Never logs the one-time token. */
export async function handleDeepLink(url: string, context: DeepLinkContext = {}): Promise<void> {
	const go = context.go ?? ((address: string) => window.location.assign(address));
	const link = parseDeepLink(url);

	if (link.kind === 'unhandled') {
		console.info('[Deep Link] Unhandled desktop deep link pattern:', redactedLink(url));
		return;
	}
	if (link.kind === 'path') {
		const target = safeReturnTo(link.path, { native: true });
		if (target !== link.path) console.warn('[Deep Link] Ignored an unsafe path:', redactedLink(url));
		else go(target);
		return;
	}

	// Only one window may spend the one-time token; the others would show a failed exchange.
	if ((context.windowLabel ?? 'main') !== 'main') return;

	const pending = context.pending ?? browserStorage('localStorage');
	const verdict = pending
		? acceptCallback(pending, link.state, context.now)
		: ({ accepted: false, reason: 'browser storage is unavailable' } as const);
	if (!verdict.accepted) {
		console.warn(`[Deep Link] Ignored a sign-in callback: ${verdict.reason}`);
		return;
	}
	if (!link.token) {
		go('/auth?error=missing_token');
		return;
	}

	const result = await exchangeToken(link.token);
	if (!result.ok) {
		if (result.status === 0) console.error('[Deep Link] Sign-in callback failed: the service could not be reached');
		go(result.status === 0 ? '/auth?error=callback_error' : '/auth?error=token_exchange_failed');
		return;
	}
	try {
		(context.session ?? browserStorage('sessionStorage'))?.setItem(PENDING_INFO_FETCH_KEY, '1');
	} catch (error) {
		console.warn('[Deep Link] Could not flag the account refresh', error);
	}
	go(safeReturnTo(result.answer.returnTo || link.returnTo, { native: true }));
}
