import { parseDate, type CalendarDate, type DateValue } from '@internationalized/date';

/** "YYYY-MM-DD" to a calendar date; anything else (including "") is no date. */
export function fromIsoDate(value: string | null | undefined): CalendarDate | undefined {
	if (!value || !/^\d{4}-\d{2}-\d{2}$/.test(value)) return undefined;
	try {
		return parseDate(value);
	} catch {
		return undefined;
	}
}

export function toIsoDate(value: DateValue | undefined): string {
	return value ? value.toString().slice(0, 10) : '';
}

/** Medium date style in the given locale, read as a calendar day (no time-zone drift). */
export function formatCalendarDate(value: DateValue, locale: string): string {
	return new Intl.DateTimeFormat(locale, { dateStyle: 'medium', timeZone: 'UTC' }).format(value.toDate('UTC'));
}
