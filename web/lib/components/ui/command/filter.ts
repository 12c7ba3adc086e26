/**
 * Plain case-insensitive "contains" matching for command lists: people expect typing "lon" to
 * keep London and drop everything that merely has the letters scattered through it.
 */
export function containsFilter(value: string, search: string, keywords: string[] = []): number {
	const needle = search.trim().toLowerCase();
	if (!needle) return 1;
	return [value, ...keywords].some((text) => text.toLowerCase().includes(needle)) ? 1 : 0;
}
