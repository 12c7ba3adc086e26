export const PROJECTS_PER_PAGE = 10;

export interface PageWindow {
	page: number;
	pageCount: number;
	/** First shown, counted from 1; 0 when there is nothing. */
	first: number;
	last: number;
	total: number;
}

/** The page asked for, held within the pages there are. */
export function pageWindow(total: number, page: number, perPage = PROJECTS_PER_PAGE): PageWindow {
	const pageCount = Math.max(1, Math.ceil(total / perPage));
	const current = Math.min(Math.max(1, Math.floor(page) || 1), pageCount);
	const first = total === 0 ? 0 : (current - 1) * perPage + 1;
	const last = Math.min(total, current * perPage);
	return { page: current, pageCount, first, last, total };
}

export function pageSlice<T>(items: readonly T[], window: PageWindow, perPage = PROJECTS_PER_PAGE): T[] {
	return items.slice((window.page - 1) * perPage, window.page * perPage);
}

export type PageButton = { kind: 'page'; page: number; current: boolean } | { kind: 'gap'; key: number };

/** The first and last page, the pages next to the current one, and a gap mark two pages away. */
export function pageButtons(page: number, pageCount: number): PageButton[] {
	const buttons: PageButton[] = [];
	for (let i = 1; i <= pageCount; i++) {
		const distance = Math.abs(i - page);
		if (i === 1 || i === pageCount || distance <= 1) buttons.push({ kind: 'page', page: i, current: i === page });
		else if (distance === 2) buttons.push({ kind: 'gap', key: i });
	}
	return buttons;
}

export function showingText(window: PageWindow): string {
	return `Showing ${window.first}-${window.last} of ${window.total} projects`;
}
