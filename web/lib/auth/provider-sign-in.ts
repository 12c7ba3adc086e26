import { requireHostBridge } from '$lib/platform/bridge';
import { serviceBase } from '$lib/platform/address';
import { isDesktop } from '$lib/platform/kind';
import { beginPendingSignIn, type Provider } from './pending-sign-in';
import { safeReturnTo } from './return-to';
import { browserStorage } from './storage';

export const DESKTOP_OAUTH_FAILED = '/auth?error=desktop_oauth_failed';

/** The service page that runs a provider sign-in in the system browser and comes back by app link. */
export function desktopProviderUrl(provider: Provider, returnTo: string, state: string): string {
	const query = `returnTo=${encodeURIComponent(returnTo)}&native=1&platform=desktop&state=${encodeURIComponent(state)}`;
	return `${serviceBase()}/auth/${provider}?${query}`;
}

export function webProviderUrl(provider: Provider, returnTo: string, loginHint?: string): string {
	const hint = loginHint ? `&loginHint=${encodeURIComponent(loginHint)}` : '';
	return `/auth/${provider}?returnTo=${encodeURIComponent(returnTo)}${hint}`;
}

export interface ProviderStart {
	returnTo?: string;
	/** The remembered address, when the user chose "Continue as …". */
	loginHint?: string;
	/** Loads an address as a new page; tests pass their own. */
	go?: (address: string) => void;
}

/**
 * Starts Google or Microsoft sign-in. On the desktop the provider runs in the system browser
 * and the app waits for the callback link, which it accepts only for a sign-in started here.
 */
export async function startProviderSignIn(provider: Provider, options: ProviderStart = {}): Promise<void> {
	const go = options.go ?? ((address: string) => window.location.assign(address));
	const returnTo = safeReturnTo(options.returnTo);
	if (!isDesktop()) {
		go(webProviderUrl(provider, returnTo, options.loginHint));
		return;
	}
	try {
		const store = browserStorage('localStorage');
		if (!store) throw new Error('browser storage is unavailable');
		const state = beginPendingSignIn(store, provider);
		await requireHostBridge().invoke('opener.open', { path: desktopProviderUrl(provider, returnTo, state) });
	} catch (error) {
		console.error('[OAuth] Could not open the system browser', error);
		go(DESKTOP_OAUTH_FAILED);
	}
}

/**
 * Links Google or Microsoft to the signed-in account: the provider page attaches the identity and
 * comes back to `returnTo`. It needs the session of this browser, so the desktop (whose sign-in
 * runs in the system browser) does not offer it.
 */
export function providerLinkUrl(provider: Provider, returnTo: string): string {
	return `/auth/${provider}?returnTo=${encodeURIComponent(safeReturnTo(returnTo))}&link=true`;
}
