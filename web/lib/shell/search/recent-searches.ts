export const RECENT_SEARCHES_KEY = 'sidebar-search-recent';
const LIMIT = 5;

/** The query moved to the front, without duplicates, at most five. */
export function addRecentSearch(list: readonly string[], query: string): string[] {
	return [query, ...list.filter((entry) => entry !== query)].slice(0, LIMIT);
}

export function readRecentSearches(storage: Pick<Storage, 'getItem'>): string[] {
	try {
		const value: unknown = JSON.parse(storage.getItem(RECENT_SEARCHES_KEY) ?? '[]');
		return Array.isArray(value)
			? value.filter((entry): entry is string => typeof entry === 'string').slice(0, LIMIT)
			: [];
	} catch {
		return [];
	}
}

export function writeRecentSearches(storage: Pick<Storage, 'setItem'>, list: readonly string[]): void {
	try {
		storage.setItem(RECENT_SEARCHES_KEY, JSON.stringify(list));
	} catch {
		// Recent searches are a convenience; a blocked storage loses only them.
	}
}
