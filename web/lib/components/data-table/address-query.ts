import { isDateRange, isRange, isValueSet, type FilterKind } from './filters';
import type { ColumnFilterState, FilterValue } from './types';

export const DEFAULT_PAGE_SIZE = 20;
export const PAGE_SIZES = [10, 20, 30, 40, 50] as const;
const FILTER_PREFIX = 'filter_';

/** What the table keeps in the address query. */
export interface TableQuery {
	search: string;
	filters: ColumnFilterState[];
	/** 0-based, as the table engine counts; the address shows it 1-based. */
	pageIndex: number;
	pageSize: number;
}

/**
 * Each value is encoded on its own before the values are joined by commas, so a value that
 * holds a comma ("Smith, Jones & Co") reads back as one value.
 */
function joinValues(values: string[]): string {
	return values.map(encodeURIComponent).join(',');
}

function splitValues(text: string): string[] {
	return text.split(',').map((part) => {
		try {
			return decodeURIComponent(part);
		} catch {
			return part;
		}
	});
}

function encodeFilter(value: FilterValue): string | undefined {
	if (typeof value === 'string') return undefined; // typed text lives in the search box and the quick-filter row
	if (isRange(value)) return `${value[0]},${value[1]}`;
	if (isValueSet(value)) return joinValues(value);
	if (isDateRange(value)) return joinValues([value.start ?? '', value.end ?? '']);
	return undefined;
}

function decodeFilter(text: string, kind: FilterKind): FilterValue | undefined {
	const parts = splitValues(text);
	if (kind === 'range' && parts.length === 2) {
		const [min, max] = parts.map(Number) as [number, number];
		if (parts.every((part) => part.trim() !== '') && Number.isFinite(min) && Number.isFinite(max)) return [min, max];
	}
	if (kind === 'dateRange' && parts.length === 2) {
		const [start, end] = parts.map((part) => (part === '' || Number.isNaN(Date.parse(part)) ? null : part)) as [
			string | null,
			string | null
		];
		return start === null && end === null ? undefined : { start, end };
	}
	const values = parts.filter((part) => part !== '');
	return values.length > 0 ? values : undefined;
}

/** Reads the table's query from the address; `kindOf` tells how each column filters. */
export function readTableQuery(
	params: URLSearchParams,
	kindOf: (columnId: string) => FilterKind | undefined
): TableQuery {
	const filters: ColumnFilterState[] = [];
	for (const [name, text] of params) {
		if (!name.startsWith(FILTER_PREFIX)) continue;
		const id = name.slice(FILTER_PREFIX.length);
		const kind = kindOf(id);
		if (!kind) continue;
		const value = decodeFilter(text, kind);
		if (value !== undefined) filters.push({ id, value });
	}
	const page = Number.parseInt(params.get('page') ?? '', 10);
	const size = Number.parseInt(params.get('size') ?? '', 10);
	return {
		search: params.get('search') ?? '',
		filters,
		pageIndex: Number.isFinite(page) && page > 1 ? page - 1 : 0,
		pageSize: (PAGE_SIZES as readonly number[]).includes(size) ? size : DEFAULT_PAGE_SIZE
	};
}

/**
 * The address query with the table's part replaced. Other parameters are kept; the first page
 * and the default size are left out.
 */
export function writeTableQuery(params: URLSearchParams, query: TableQuery, searchColumn: string): URLSearchParams {
	const next = new URLSearchParams(params);
	for (const name of [...next.keys()]) if (name.startsWith(FILTER_PREFIX)) next.delete(name);
	if (query.search) next.set('search', query.search);
	else next.delete('search');
	for (const filter of query.filters) {
		if (filter.id === searchColumn && typeof filter.value === 'string') continue;
		const text = encodeFilter(filter.value);
		if (text) next.set(`${FILTER_PREFIX}${filter.id}`, text);
	}
	if (query.pageIndex > 0) next.set('page', String(query.pageIndex + 1));
	else next.delete('page');
	if (query.pageSize !== DEFAULT_PAGE_SIZE) next.set('size', String(query.pageSize));
	else next.delete('size');
	return next;
}

/** Whether two queries hold the same parameters, whatever their order. */
export function sameQuery(a: URLSearchParams, b: URLSearchParams): boolean {
	const sorted = (params: URLSearchParams) =>
		[...params]
			.map(([name, value]) => `${name}=${value}`)
			.sort()
			.join('&');
	return sorted(a) === sorted(b);
}
