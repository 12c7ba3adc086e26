import { responseFailureText } from '$lib/api/answers';
import { request } from '$lib/platform/request';

export type ListLoad<T> = { items: T[]; error: null } | { items: null; error: string };

/** A page's list, or the reason it could not be loaded (the page shows it with "Try Again"). */
export async function loadList<T>(path: string, field: string): Promise<ListLoad<T>> {
	try {
		const response = await request(path, { headers: { Accept: 'application/json' } });
		if (!response.ok) return { items: null, error: await responseFailureText(response, `The service answered ${response.status}`) };
		const answer = (await response.json()) as Record<string, unknown>;
		const items = answer[field];
		if (answer.success !== true || !Array.isArray(items)) return { items: null, error: 'The answer could not be read' };
		return { items: items as T[], error: null };
	} catch (error) {
		return { items: null, error: error instanceof Error ? error.message : 'Network error' };
	}
}
