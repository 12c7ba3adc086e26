import { getOAuthInfo } from '$lib/api/session';
import { PENDING_INFO_FETCH_KEY, rememberLinkedAccounts, type OAuthInfo } from './remembered-accounts';
import { browserStorage, type KeyValueStore } from './storage';

export const FROM_OAUTH_PARAM = 'fromOAuth';

export interface RefreshContext {
	local?: KeyValueStore;
	session?: KeyValueStore;
	/** Replaces the address without loading a page. */
	replaceAddress?: (url: URL) => void;
	now?: number;
}

function flagged(session: KeyValueStore | undefined): boolean {
	try {
		return session?.getItem(PENDING_INFO_FETCH_KEY) === '1';
	} catch {
		return false;
	}
}

/**
 * After a provider sign-in, remembers which provider accounts the user has so the sign-in
 * page can offer "Continue as …" next time. Runs once per sign-in; failures are only logged.
 */
export async function refreshRememberedAccounts(
	url: URL,
	signedIn: boolean,
	context: RefreshContext = {}
): Promise<boolean> {
	const session = context.session ?? browserStorage('sessionStorage');
	const fromOAuth = url.searchParams.has(FROM_OAUTH_PARAM);
	if (!signedIn || (!fromOAuth && !flagged(session))) return false;

	if (fromOAuth) {
		const clean = new URL(url);
		clean.searchParams.delete(FROM_OAUTH_PARAM);
		context.replaceAddress?.(clean);
	}
	try {
		session?.removeItem(PENDING_INFO_FETCH_KEY);
		const result = await getOAuthInfo();
		if (!result.ok) throw new Error(`status ${result.status}`);
		rememberLinkedAccounts(context.local ?? browserStorage('localStorage'), result.answer as OAuthInfo, context.now);
		return true;
	} catch (error) {
		console.warn('[OAuth Previews] Could not refresh remembered accounts', error);
		return false;
	}
}
