/** The address of a public link: where other people open the shared documents. */
import { publicBase } from '$lib/platform/address';

export const EXPIRATION_CHOICES = [
	{ days: 7, label: '7 days' },
	{ days: 30, label: '30 days' }
] as const;

export type ExpirationDays = (typeof EXPIRATION_CHOICES)[number]['days'];

export function publicLinkAddress(token: string, base: string = publicBase()): string {
	return `${base}/public/${encodeURIComponent(token)}`;
}
