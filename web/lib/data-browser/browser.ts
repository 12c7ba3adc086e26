/** The data browser's rules: search, sorting, selection keys and texts. */

export type EntryType = 'container' | 'item';

export interface BrowserEntry {
	id: string;
	type: EntryType;
	name: string;
	dateModified?: string | null;
	size?: number | null;
	[field: string]: unknown;
}

export type SortDirection = 'asc' | 'desc';
export interface SortState {
	key: string;
	direction: SortDirection;
}

/** An entry matches when any of the fields holds the text, whatever its case. */
export function filterEntries<T extends BrowserEntry>(entries: T[], query: string, fields: readonly string[]): T[] {
	const wanted = query.trim().toLowerCase();
	if (!wanted) return entries;
	return entries.filter((entry) =>
		fields.some((field) => {
			const value = entry[field];
			const text = Array.isArray(value) ? value.join(' ') : value;
			return typeof text === 'string' && text.toLowerCase().includes(wanted);
		})
	);
}

function compareValues(a: unknown, b: unknown): number {
	if (a === b) return 0;
	if (a === null || a === undefined || a === '') return 1;
	if (b === null || b === undefined || b === '') return -1;
	if (typeof a === 'number' && typeof b === 'number') return a - b;
	if (typeof a === 'string' && typeof b === 'string') {
		const dateA = /^\d{4}-\d{2}-\d{2}/.test(a) ? Date.parse(a) : NaN;
		const dateB = /^\d{4}-\d{2}-\d{2}/.test(b) ? Date.parse(b) : NaN;
		if (!Number.isNaN(dateA) && !Number.isNaN(dateB)) return dateA - dateB;
		return a.localeCompare(b, undefined, { sensitivity: 'base' });
	}
	return String(a).localeCompare(String(b));
}

/** Containers first, then items, each group ordered by the column. */
export function sortEntries<T extends BrowserEntry>(entries: T[], sort: SortState): T[] {
	const sign = sort.direction === 'asc' ? 1 : -1;
	return [...entries].sort((a, b) => {
		if (a.type !== b.type) return a.type === 'container' ? -1 : 1;
		const missingA = a[sort.key] === null || a[sort.key] === undefined;
		const missingB = b[sort.key] === null || b[sort.key] === undefined;
		// Entries without a value stay last whichever way the column runs.
		if (missingA !== missingB) return missingA ? 1 : -1;
		return sign * compareValues(a[sort.key], b[sort.key]);
	});
}

/** Clicking the active column flips it; another column starts ascending. */
export function nextSort(current: SortState, key: string): SortState {
	if (current.key === key) return { key, direction: current.direction === 'asc' ? 'desc' : 'asc' };
	return { key, direction: 'asc' };
}

export const selectionKey = (entry: Pick<BrowserEntry, 'id' | 'type'>) => `${entry.type}-${entry.id}`;

export function selectedText(count: number): string {
	return `${count} item${count === 1 ? '' : 's'} selected`;
}

/** The select-all box: checked, indeterminate or unchecked. */
export function selectAllState(selected: number, total: number): 'checked' | 'indeterminate' | 'unchecked' {
	if (selected === 0 || total === 0) return 'unchecked';
	return selected >= total ? 'checked' : 'indeterminate';
}

/** "12 Mar 2026" as the list shows it: two-digit day, en-GB. */
export function listDate(iso: string | null | undefined, timeZone?: string): string {
	if (!iso) return '';
	const date = new Date(iso);
	if (Number.isNaN(date.getTime())) return '';
	return new Intl.DateTimeFormat('en-GB', { day: '2-digit', month: '2-digit', year: 'numeric', timeZone }).format(date);
}

/** "{n} {unit}" with at most one decimal; "0 B" for an empty file. */
export function entrySize(bytes: number | null | undefined): string {
	if (bytes === null || bytes === undefined) return '';
	const units = ['B', 'KB', 'MB', 'GB', 'TB'];
	let value = bytes;
	let unit = 0;
	while (value >= 1024 && unit < units.length - 1) {
		value /= 1024;
		unit++;
	}
	return `${Number(value.toFixed(1))} ${units[unit]}`;
}
