import { search, type SearchAnswer, type SearchCategory, type SearchResult } from '$lib/api/shell';
import type { ContextType, RouteIds } from '../context';

export const SEARCH_DELAY_MS = 300;
export const MIN_QUERY_LENGTH = 2;

export const CATEGORY_HEADINGS: Record<SearchCategory, string> = {
	directory: 'Directory',
	mail: 'Mail',
	documents: 'Documents',
	contracts: 'Contracts',
	procurement: 'Procurement',
	settings: 'Settings',
	tools: 'Tools',
	admin: 'Administration'
};

export interface ResultGroup {
	category: SearchCategory;
	heading: string;
	results: SearchResult[];
}

/** One group per category with results, in the order the service answered. */
export function resultGroups(answer: SearchAnswer): ResultGroup[] {
	return Object.entries(answer)
		.filter(
			(entry): entry is [SearchCategory, SearchResult[]] => entry[0] in CATEGORY_HEADINGS && (entry[1]?.length ?? 0) > 0
		)
		.map(([category, results]) => ({ category, heading: CATEGORY_HEADINGS[category], results }));
}

export interface PaletteScope {
	context: ContextType;
	ids: RouteIds;
}

/**
 * What the palette searches and where its results lead: the page's project or organisation, and
 * on every other page the user's active organisation (with none, the service finds nothing).
 */
export function paletteScope(context: ContextType, ids: RouteIds, activeOrganisationId?: string | null): PaletteScope {
	if (context === 'organisation' || context === 'project') return { context, ids };
	return activeOrganisationId
		? { context: 'organisation', ids: { organisationId: activeOrganisationId } }
		: { context: 'root', ids: {} };
}

export async function fetchSearch(query: string, ids: RouteIds): Promise<SearchAnswer | null> {
	const result = await search(query, ids);
	return result.ok ? (result.answer.results ?? {}) : null;
}

export type SearchView = { searching: boolean; answer: SearchAnswer | null };

/**
 * Runs a search 300 ms after the last keystroke; short queries clear the results without a
 * request, and an answer that arrives after a newer query is dropped.
 */
export class SearchRunner {
	private timer: ReturnType<typeof setTimeout> | undefined;
	private sequence = 0;

	constructor(
		private readonly search: (query: string) => Promise<SearchAnswer | null>,
		private readonly show: (view: SearchView) => void
	) {}

	input(query: string): void {
		clearTimeout(this.timer);
		const sequence = ++this.sequence;
		const trimmed = query.trim();
		if (trimmed.length < MIN_QUERY_LENGTH) {
			this.show({ searching: false, answer: null });
			return;
		}
		this.timer = setTimeout(() => void this.run(trimmed, sequence), SEARCH_DELAY_MS);
	}

	stop(): void {
		clearTimeout(this.timer);
		this.sequence++;
	}

	private async run(query: string, sequence: number): Promise<void> {
		this.show({ searching: true, answer: null });
		let answer: SearchAnswer | null = null;
		try {
			answer = await this.search(query);
		} catch {
			// A failed search shows nothing; the user can type on.
		}
		if (sequence === this.sequence) this.show({ searching: false, answer });
	}
}
