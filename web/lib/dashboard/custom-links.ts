import type { CustomLink } from '$lib/api/dashboard';
import { isAppPath } from '$lib/auth/return-to';

export const LINK_SCHEME_MESSAGE = 'Only web addresses starting with http:// or https:// can be added.';
export const LINK_INVALID_MESSAGE = 'Enter a valid web address.';
export const LINK_REQUIRED_MESSAGE = 'Enter a link name and a link URL.';

const SCHEME = /^([a-z][a-z0-9+.-]*):/i;
/** "example.com:8080/x" names a host and port, not a scheme. */
const HOST_AND_PORT = /^[^/:?#]+:\d+(?:[/?#]|$)/;

export type LinkCheck = { ok: true; url: string } | { ok: false; message: string };

/**
 * A link address as it is saved: http and https only, "https://" added when no scheme is
 * typed. Anything else (javascript:, data:, file:…) is refused, so a saved link can never
 * run script when a member follows it.
 */
export function checkLinkUrl(input: string): LinkCheck {
	const typed = input.trim();
	if (typed === '') return { ok: false, message: LINK_REQUIRED_MESSAGE };
	let candidate = typed;
	if (typed.startsWith('//')) candidate = `https:${typed}`;
	else if (!SCHEME.test(typed) || HOST_AND_PORT.test(typed)) candidate = `https://${typed}`;
	let parsed: URL;
	try {
		parsed = new URL(candidate);
	} catch {
		return { ok: false, message: LINK_INVALID_MESSAGE };
	}
	if (parsed.protocol !== 'http:' && parsed.protocol !== 'https:') return { ok: false, message: LINK_SCHEME_MESSAGE };
	if (parsed.hostname === '') return { ok: false, message: LINK_INVALID_MESSAGE };
	return { ok: true, url: candidate };
}

/** The address to draw a stored link with, or null to show it as plain text. */
export function safeLinkHref(url: string | null | undefined): string | null {
	if (!url) return null;
	try {
		const parsed = new URL(url.trim());
		return parsed.protocol === 'http:' || parsed.protocol === 'https:' ? parsed.href : null;
	} catch {
		return null;
	}
}

export type NewLinkCheck =
	{ ok: true; link: Omit<CustomLink, 'id'> } | { ok: false; field: 'name' | 'url'; message: string };

/** Both fields must be filled after trimming, and the address must be a web address. */
export function checkNewLink(name: string, url: string): NewLinkCheck {
	if (name.trim() === '') return { ok: false, field: 'name', message: LINK_REQUIRED_MESSAGE };
	const checked = checkLinkUrl(url);
	if (!checked.ok) return { ok: false, field: 'url', message: checked.message };
	return { ok: true, link: { name: name.trim(), url: checked.url } };
}

/** Item links from the service: app paths as they are, web addresses checked, anything else not a link. */
export function safeItemHref(url: string | null | undefined): string | null {
	if (!url) return null;
	const trimmed = url.trim();
	if (trimmed.startsWith('/')) return isAppPath(trimmed) ? trimmed : null;
	return safeLinkHref(trimmed);
}
