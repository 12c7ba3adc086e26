/** Sharing library items: the expiry choices and the public address. */
import { publicBase } from '$lib/platform/address';

export const LIBRARY_EXPIRATIONS = [
	{ days: 1, label: '1 day' },
	{ days: 7, label: '7 days' },
	{ days: 30, label: '30 days' },
	{ days: 90, label: '3 months' }
] as const;

export type LibraryExpiration = (typeof LIBRARY_EXPIRATIONS)[number]['days'];
export const DEFAULT_EXPIRATION: LibraryExpiration = 7;

export function expirationLabel(days: number): string {
	return LIBRARY_EXPIRATIONS.find((choice) => choice.days === days)?.label ?? `${days} days`;
}

/** Where other people open the link: the service's public web address, on the desktop too. */
export function libraryLinkAddress(token: string, base: string = publicBase()): string {
	return `${base}/public/organisation/${encodeURIComponent(token)}`;
}
