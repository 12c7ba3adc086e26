import { ORGANISATION_IMAGES, PROJECT_IMAGES } from '$lib/api/organisations';
import { resolveUrl } from '$lib/platform/address';

/** The placeholder-icon value of a logo field. */
export const PLACEHOLDER_LOGO = 'Building';

/**
 * The address to load a logo from; null for no logo and for the placeholder icon.
 * `resolve` defaults to the platform's address resolution.
 */
export function logoAddress(
	value: string | null | undefined,
	resolve: (path: string) => string = resolveUrl
): string | null {
	if (!value || value === PLACEHOLDER_LOGO) return null;
	if (value.startsWith('http')) return value;
	if (value.startsWith(ORGANISATION_IMAGES) || value.startsWith(PROJECT_IMAGES)) return resolve(value);
	if (value.startsWith('organisations/')) return resolve(ORGANISATION_IMAGES + value);
	if (value.startsWith('projects/')) return resolve(PROJECT_IMAGES + value);
	return resolve(ORGANISATION_IMAGES + value);
}

/** A logo just uploaded carries "?t=" so that caches cannot show the old picture. */
export function isFreshUpload(logo: string | null | undefined): logo is string {
	return typeof logo === 'string' && logo.includes('?t=');
}

/** Keeps a freshly uploaded logo over the one a rebuild brings; else the incoming one. */
export function preferFreshLogo(
	current: string | null | undefined,
	incoming: string | null | undefined
): string | null {
	if (isFreshUpload(current)) return current;
	return incoming ?? null;
}
