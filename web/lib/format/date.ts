/** The locales dates are shown in: documents and mail, contracts and procurement, photos. */
export type DateLocale = 'en-US' | 'en-AU' | 'en-GB';

const DATE_ONLY = /^(\d{4})-(\d{2})-(\d{2})$/;

export function isDateOnly(value: string): boolean {
	return DATE_ONLY.test(value);
}

const mediumFormatters = new Map<string, Intl.DateTimeFormat>();

/** Making a formatter costs far more than using one, and a table formats a date on every row. */
function mediumFormatter(locale: DateLocale, timeZone: string | undefined): Intl.DateTimeFormat {
	const key = `${locale} ${timeZone ?? ''}`;
	let formatter = mediumFormatters.get(key);
	if (!formatter) {
		try {
			formatter = new Intl.DateTimeFormat(locale, { dateStyle: 'medium', timeZone });
		} catch {
			// An unknown time zone name falls back to the device's own.
			formatter = mediumFormatter(locale, undefined);
		}
		mediumFormatters.set(key, formatter);
	}
	return formatter;
}

/**
 * A medium-style date ("Mar 5, 2026", "5 Mar 2026"). A "YYYY-MM-DD" value is a calendar
 * date and is shown as that day whatever the time zone; a timestamp is shown as the day it
 * falls on in `timeZone`. Unreadable values are shown as they came.
 */
export function formatDate(
	value: string | Date | null | undefined,
	locale: DateLocale = 'en-US',
	timeZone?: string
): string {
	if (value === null || value === undefined || value === '') return '';
	if (typeof value === 'string') {
		const match = DATE_ONLY.exec(value);
		if (match) {
			const day = new Date(Date.UTC(Number(match[1]), Number(match[2]) - 1, Number(match[3])));
			if (Number.isNaN(day.getTime())) return value;
			return mediumFormatter(locale, 'UTC').format(day);
		}
	}
	const date = value instanceof Date ? value : new Date(value);
	if (Number.isNaN(date.getTime())) return String(value);
	return mediumFormatter(locale, timeZone).format(date);
}
