import * as shell from '$lib/api/shell';
import type { Favourite } from '$lib/api/shell';

/** The user's favourites, or null when they could not be loaded. */
export async function loadFavourites(): Promise<Favourite[] | null> {
	const result = await shell.getFavourites();
	return result.ok && Array.isArray(result.answer.data) ? result.answer.data : null;
}

export async function addFavourite(fields: Omit<Favourite, 'id'>): Promise<Favourite | null> {
	const result = await shell.addFavourite(fields);
	return result.ok && result.answer.data ? result.answer.data : null;
}

export async function deleteFavourite(id: string): Promise<boolean> {
	return (await shell.deleteFavourite(id)).ok;
}
