import { dateOnlyDay, dayInZone } from '$lib/format/calendar';

export interface DayRange {
	start: string | null;
	end: string | null;
}

/** The calendar day of a date-only text, or of a timestamp in the user's zone. */
function dayOf(value: string | null | undefined, timeZone?: string | null): number | null {
	if (!value) return null;
	const day = dateOnlyDay(value);
	if (day !== null) return day;
	if (/^\d{4}-\d{2}-\d{2}$/.test(value)) return null;
	const instant = Date.parse(value);
	return Number.isNaN(instant) ? null : dayInZone(instant, timeZone);
}

/** A list of values matches exactly; a text matches anywhere, ignoring case. */
export function matchesStatus(status: string | null | undefined, filter: string | string[]): boolean {
	const value = status ?? '';
	if (Array.isArray(filter)) return filter.length === 0 || filter.includes(value);
	return value.toLowerCase().includes(filter.trim().toLowerCase());
}

/** Inside the range by calendar day, the whole end day included; an open bound limits nothing. */
export function withinDays(value: string | null | undefined, range: DayRange, timeZone?: string | null): boolean {
	const start = dayOf(range.start, timeZone);
	const end = dayOf(range.end, timeZone);
	if (start === null && end === null) return true;
	const day = dayOf(value, timeZone);
	if (day === null) return false;
	return (start === null || day >= start) && (end === null || day <= end);
}
