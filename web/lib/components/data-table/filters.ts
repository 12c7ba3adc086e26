import type { DateRange, FilterValue } from './types';

export type FilterKind = 'values' | 'range' | 'dateRange';

const DATE_RANGE_COLUMNS = new Set(['dateModified', 'revisionDate']);
const NO_QUICK_FILTER = new Set(['dateModified', 'revisionDate', 'size', 'dateCreated', 'logoUrl', 'memberCount']);

/** Date columns by name, numeric columns by the first row's value, every other column by values. */
export function filterKind(columnId: string, firstValue: unknown): FilterKind {
	if (DATE_RANGE_COLUMNS.has(columnId)) return 'dateRange';
	return typeof firstValue === 'number' ? 'range' : 'values';
}

export function hasQuickFilter(columnId: string): boolean {
	return !NO_QUICK_FILTER.has(columnId);
}

export const isValueSet = (value: FilterValue): value is string[] =>
	Array.isArray(value) && value.every((item) => typeof item === 'string');

export const isRange = (value: FilterValue): value is [number, number] =>
	Array.isArray(value) && value.length === 2 && value.every((item) => typeof item === 'number');

export const isDateRange = (value: FilterValue): value is DateRange =>
	typeof value === 'object' && value !== null && !Array.isArray(value);

/** The text a cell is compared by. */
export function cellText(value: unknown): string {
	if (value === null || value === undefined) return '';
	if (value instanceof Date) return value.toISOString();
	return typeof value === 'object' ? JSON.stringify(value) : String(value);
}

function timeOf(value: unknown): number {
	if (value instanceof Date) return value.getTime();
	return typeof value === 'string' || typeof value === 'number' ? new Date(value).getTime() : Number.NaN;
}

/**
 * A date-range bound in milliseconds. A date without a time is a calendar day where the user is:
 * its start at local midnight, its end at the last millisecond before the next local midnight.
 */
function boundTime(text: string, bound: 'start' | 'end'): number {
	const day = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text);
	if (!day) return new Date(text).getTime();
	const [year, month, date] = [Number(day[1]), Number(day[2]) - 1, Number(day[3])];
	return bound === 'start' ? new Date(year, month, date).getTime() : new Date(year, month, date + 1).getTime() - 1;
}

/** A test of a cell's text, already in lower case, against a search: any case, anywhere in the text. */
export function searchMatcher(search: string): (lowerText: string) => boolean {
	const wanted = search.toLowerCase();
	return (lowerText) => lowerText.includes(wanted);
}

/**
 * A test of cell values against one filter of any kind. The filter's own work (lower-casing,
 * parsing dates) is done once here, not once per row.
 */
export function cellMatcher(filter: FilterValue): (value: unknown) => boolean {
	if (typeof filter === 'string') {
		const matches = searchMatcher(filter);
		return (value) => matches(cellText(value).toLowerCase());
	}
	if (isRange(filter)) {
		const [min, max] = filter;
		return (value) => {
			const number =
				typeof value === 'number'
					? value
					: typeof value === 'string' && value.trim() !== ''
						? Number(value)
						: Number.NaN;
			return Number.isFinite(number) && number >= min && number <= max;
		};
	}
	if (isValueSet(filter)) {
		if (filter.length === 0) return () => true;
		const chosen = new Set(filter);
		return (value) => chosen.has(cellText(value));
	}
	const start = filter.start === null ? null : boundTime(filter.start, 'start');
	const end = filter.end === null ? null : boundTime(filter.end, 'end');
	return (value) => {
		const time = timeOf(value);
		if (Number.isNaN(time)) return start === null && end === null;
		return (start === null || time >= start) && (end === null || time <= end);
	};
}

/** A filter that no longer restricts anything is removed rather than kept empty. */
export function isActiveFilter(value: FilterValue | undefined): value is FilterValue {
	if (value === undefined) return false;
	if (typeof value === 'string') return value !== '';
	if (isDateRange(value)) return value.start !== null || value.end !== null;
	return value.length > 0;
}

/** Adds or removes one chosen value; toggling the last one off gives undefined (no filter). */
export function toggleValue(current: FilterValue | undefined, value: string): string[] | undefined {
	const chosen = current !== undefined && isValueSet(current) ? current : [];
	const next = chosen.includes(value) ? chosen.filter((item) => item !== value) : [...chosen, value];
	return next.length > 0 ? next : undefined;
}

/** Min and max of a column's numbers, or 0 and 100 when it has none. */
export function numericBounds(values: Iterable<unknown>): [number, number] {
	let min = Infinity;
	let max = -Infinity;
	for (const value of values) {
		if (typeof value !== 'number' || !Number.isFinite(value)) continue;
		if (value < min) min = value;
		if (value > max) max = value;
	}
	return min === Infinity ? [0, 100] : [min, max];
}

const SIZE_UNITS = ['B', 'KB', 'MB', 'GB'] as const;

/** Byte counts for the size column: divided by 1024 while at least 1024, one decimal. */
export function formatSize(bytes: number): string {
	let value = bytes;
	let unit = 0;
	while (value >= 1024 && unit < SIZE_UNITS.length - 1) {
		value /= 1024;
		unit++;
	}
	return `${value.toFixed(1)} ${SIZE_UNITS[unit]}`;
}

/** How a chip names a filter's values: up to two, then "+ {n} more". */
export function chipValues(value: FilterValue, format: (item: number) => string = String): string {
	if (typeof value === 'string') return value;
	if (isRange(value)) return `${format(value[0])} – ${format(value[1])}`;
	if (isDateRange(value)) return `${value.start?.slice(0, 10) ?? '…'} – ${value.end?.slice(0, 10) ?? '…'}`;
	const shown = value.slice(0, 2).join(', ');
	return value.length > 2 ? `${shown} + ${value.length - 2} more` : shown;
}
