import { request } from './request';

export interface PageDataOptions<T extends object> {
	/** The page-data operation, e.g. "/api/project/{organisationId}/{projectId}/documents/register". */
	path: string;
	/** Data the screen already has; kept whenever the service cannot supply better. */
	current?: Partial<T>;
	/** Take only these fields from the answer (each falls back to the current value); default all but `success`. */
	fields?: readonly (keyof T & string)[];
	/** When these fields are all present in `current`, the service is not asked. */
	needs?: readonly (keyof T & string)[];
}

/**
 * The one loader every page and layout uses. It never fails a navigation: on any failure
 * it returns the data it already had and the screen shows its own empty or error state.
 */
export async function loadPageData<T extends object>(options: PageDataOptions<T>): Promise<Partial<T>> {
	const current: Partial<T> = options.current ?? {};
	const needs = options.needs ?? [];
	if (needs.length > 0 && needs.every((field) => current[field] !== undefined)) return current;

	try {
		const response = await request(options.path, { headers: { Accept: 'application/json' } });
		if (!response.ok) return current;
		const answer = (await response.json()) as Record<string, unknown> | null;
		if (!answer || answer.success !== true) return current;

		if (options.fields) {
			const picked: Partial<T> = { ...current };
			for (const field of options.fields) {
				if (answer[field] !== undefined) picked[field] = answer[field] as T[typeof field];
			}
			return picked;
		}
		const { success: _success, ...rest } = answer;
		return { ...current, ...(rest as Partial<T>) };
	} catch (error) {
		console.warn('[page-data] Failed to load', options.path, error);
		return current;
	}
}
