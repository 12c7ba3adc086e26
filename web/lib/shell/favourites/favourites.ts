import { request } from '$lib/platform/request';

export interface Favourite {
	id: string;
	name: string;
	url: string;
	description: string;
}

/** The user's favourites, or null when they could not be loaded. */
export async function loadFavourites(): Promise<Favourite[] | null> {
	try {
		const response = await request('/api/favorites', { headers: { Accept: 'application/json' } });
		if (!response.ok) return null;
		const answer = (await response.json()) as { success?: boolean; data?: Favourite[] };
		return answer.success && Array.isArray(answer.data) ? answer.data : null;
	} catch {
		return null;
	}
}

export async function addFavourite(fields: Omit<Favourite, 'id'>): Promise<Favourite | null> {
	try {
		const response = await request('/api/favorites', { method: 'POST', body: JSON.stringify(fields) });
		if (!response.ok) return null;
		const answer = (await response.json()) as { success?: boolean; data?: Favourite };
		return answer.success && answer.data ? answer.data : null;
	} catch {
		return null;
	}
}

export async function deleteFavourite(id: string): Promise<boolean> {
	try {
		const response = await request(`/api/favorites?id=${encodeURIComponent(id)}`, { method: 'DELETE' });
		return response.ok;
	} catch {
		return false;
	}
}

/** "Go to Page" loads the address as a new page, so only paths of this app are followed. */
export function isAppPath(url: string): boolean {
	return url.startsWith('/') && !url.startsWith('//') && !url.startsWith('/\\');
}
