import { hostBridge } from './bridge';
import { isNativePlatform } from './kind';

/**
 * The service origin on native kinds: the one the desktop host is scoped to, else
 * QUENBY_SERVICE_URL as set when the front end is built; empty on the web so paths stay
 * relative to the page.
 */
export function serviceBase(): string {
	if (!isNativePlatform()) return '';
	return (hostBridge()?.serviceUrl || import.meta.env.QUENBY_SERVICE_URL || '').replace(/\/+$/, '');
}

/**
 * Where links that other people open (public shares) start. On the web that is the page's own
 * origin; the desktop's origin is the app's own, which nobody else can open, so native kinds use
 * the service's public web address (the host's setting, else the build's, else the service's).
 */
export function publicBase(): string {
	if (!isNativePlatform()) return window.location.origin;
	const bridge = hostBridge();
	return (bridge?.publicUrl || import.meta.env.QUENBY_PUBLIC_URL || serviceBase()).replace(/\/+$/, '');
}

const ABSOLUTE = /^(https?:\/\/|blob:|data:)/i;

/** Address for anything the web view loads itself (images, frames, links, downloads). */
export function resolveUrl(path: string): string {
	return ABSOLUTE.test(path) ? path : serviceBase() + path;
}
