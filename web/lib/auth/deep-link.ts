export const DESKTOP_SCHEME = 'quenby:';
export const MOBILE_SCHEME = 'com.quenby.app:';
const OAUTH_CALLBACK = 'quenby://oauth-callback';

export type DeepLink =
	| { kind: 'oauth-callback'; token: string | null; returnTo: string; state: string | null }
	| { kind: 'path'; path: string }
	| { kind: 'unhandled' };

function queryOf(url: string): URLSearchParams {
	const start = url.indexOf('?');
	if (start < 0) return new URLSearchParams();
	const end = url.indexOf('#', start);
	return new URLSearchParams(url.slice(start + 1, end < 0 ? undefined : end));
}

/** Reads a quenby:// link handed over by the host. Paths are made safe by the caller. */
export function parseDeepLink(url: string): DeepLink {
	if (url.startsWith(OAUTH_CALLBACK)) {
		const query = queryOf(url);
		return {
			kind: 'oauth-callback',
			token: query.get('token') || null,
			returnTo: query.get('returnTo') || '/dashboard',
			state: query.get('state')
		};
	}
	if (!url.toLowerCase().startsWith(DESKTOP_SCHEME)) return { kind: 'unhandled' };
	const rest = url.slice(DESKTOP_SCHEME.length).split('#')[0]!;
	const queryStart = rest.indexOf('?');
	// The host part of "quenby://org/…" is the route's first segment: every run of leading slashes becomes one.
	const path = (queryStart < 0 ? rest : rest.slice(0, queryStart)).replace(/^\/+/, '/');
	if (path === '' || path === '/') return { kind: 'unhandled' };
	return { kind: 'path', path: queryStart < 0 ? path : path + rest.slice(queryStart) };
}

/** The same link with its one-time token hidden, for log lines. */
export function redactedLink(url: string): string {
	return url.replace(/([?&]token=)[^&#]*/gi, '$1[redacted]');
}

export interface AppLinkParts {
	token: string;
	returnTo: string;
	platform: string;
	state?: string | null;
}

/** The link that hands a browser sign-in back to the app; every value is URL-encoded. */
export function oauthAppLink({ token, returnTo, platform, state }: AppLinkParts): string {
	const base = platform === 'desktop' ? OAUTH_CALLBACK : `${MOBILE_SCHEME}//oauth-callback`;
	const query = `?token=${encodeURIComponent(token)}&returnTo=${encodeURIComponent(returnTo)}`;
	return state ? `${base}${query}&state=${encodeURIComponent(state)}` : base + query;
}

export function mobileSuccessLink(returnTo: string): string {
	return `${MOBILE_SCHEME}//oauth-success?returnTo=${encodeURIComponent(returnTo)}`;
}

export interface AccountingResult {
	success: boolean;
	provider: string;
	error: string;
	returnTo: string;
}

export function accountingAppLink({ success, provider, error, returnTo }: AccountingResult): string {
	const back = encodeURIComponent(returnTo);
	return success
		? `${MOBILE_SCHEME}//accounting-callback?success=true&provider=${encodeURIComponent(provider)}&returnTo=${back}`
		: `${MOBILE_SCHEME}//accounting-callback?success=false&error=${encodeURIComponent(error)}&returnTo=${back}`;
}

/** "Continue in browser" after an accounting connection: the return page with the outcome added. */
export function accountingBrowserTarget({ success, provider, error, returnTo }: AccountingResult): string {
	const [path, hash] = returnTo.split('#', 2) as [string, string | undefined];
	const separator = path.includes('?') ? '&' : '?';
	const outcome = success
		? `accountingConnected=${encodeURIComponent(provider)}`
		: `accountingError=${encodeURIComponent(error)}`;
	return `${path}${separator}${outcome}${hash === undefined ? '' : `#${hash}`}`;
}
