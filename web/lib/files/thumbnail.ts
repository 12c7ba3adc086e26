import { thumbnailPath } from '$lib/api/files';
import { resolveUrl } from '$lib/platform/address';

const WITH_THUMBNAILS = new Set(['image/jpeg', 'image/png', 'image/gif', 'image/webp', 'application/pdf']);

export function hasThumbnail(contentType: string | null | undefined): boolean {
	return WITH_THUMBNAILS.has((contentType ?? '').toLowerCase());
}

/** Project documents when a project is given, else organisation documents; absolute, as the web view loads it. */
export function thumbnailAddress(
	organisationId: string,
	projectId: string | null | undefined,
	documentId: string
): string {
	return resolveUrl(thumbnailPath(organisationId, projectId, documentId));
}

export type ThumbnailPhase = 'loading' | 'loaded' | 'fallback';

export interface ThumbnailState {
	phase: ThumbnailPhase;
	/** Loads started so far; the image element is keyed by it so that a retry loads afresh. */
	attempt: number;
}

export function startThumbnail(contentType: string | null | undefined): ThumbnailState {
	return hasThumbnail(contentType) ? { phase: 'loading', attempt: 1 } : { phase: 'fallback', attempt: 0 };
}

export function thumbnailLoaded(state: ThumbnailState): ThumbnailState {
	return { ...state, phase: 'loaded' };
}

/** The first failure is tried once more; the second shows the fallback. */
export function thumbnailFailed(state: ThumbnailState): ThumbnailState {
	return state.attempt < 2 ? { phase: 'loading', attempt: state.attempt + 1 } : { ...state, phase: 'fallback' };
}
