import { getJson } from './client';

/** A screen's data, or the reason it could not be loaded (shown with "Try Again"). */
export type ScreenData<T> = { data: T; error: null } | { data: null; error: string };

/**
 * A page-data GET whose failure the screen shows: not reached, refused (with the service's
 * text) or an answer without the fields the screen needs.
 */
export async function loadScreenData<T extends object>(
	path: string,
	needs: readonly (keyof T & string)[]
): Promise<ScreenData<T>> {
	const result = await getJson<Record<string, unknown>>(path, { fallback: '', confirms: true });
	if (!result.ok) {
		return {
			data: null,
			error: result.status === 0 ? 'Network error' : result.message || `The service answered ${result.status}`
		};
	}
	if (needs.some((field) => result.answer[field] === undefined || result.answer[field] === null))
		return { data: null, error: 'The answer could not be read' };
	return { data: result.answer as T, error: null };
}
