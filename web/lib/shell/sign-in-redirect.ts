/** Pages that must stay reachable without a session. */
const OPEN_PREFIXES = ['/auth', '/public', '/add-org', '/onboarding'];

/** Where a 401 sends the user: sign-in with the whole current address to come back to; null on open pages. */
export function signInRedirect(url: Pick<URL, 'pathname' | 'search'>): string | null {
	if (OPEN_PREFIXES.some((prefix) => url.pathname.startsWith(prefix))) return null;
	return `/auth?returnTo=${encodeURIComponent(url.pathname + url.search)}`;
}
