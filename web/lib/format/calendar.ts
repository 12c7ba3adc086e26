/**
 * Calendar days in a named time zone. A day is counted as whole days since 1970-01-01 of the
 * local calendar, so day arithmetic never trips over daylight-saving changes.
 */

const DAY_MS = 24 * 60 * 60 * 1000;
const DATE_ONLY = /^(\d{4})-(\d{2})-(\d{2})$/;
const formatters = new Map<string, Intl.DateTimeFormat>();

/** The device's own zone; the fallback whenever the user has none or an unknown one. */
export function deviceTimeZone(): string {
	return Intl.DateTimeFormat().resolvedOptions().timeZone;
}

function formatterFor(timeZone: string | null | undefined): Intl.DateTimeFormat {
	const zone = timeZone || deviceTimeZone();
	let formatter = formatters.get(zone);
	if (!formatter) {
		try {
			formatter = new Intl.DateTimeFormat('en-US', {
				timeZone: zone,
				hourCycle: 'h23',
				year: 'numeric',
				month: 'numeric',
				day: 'numeric',
				hour: 'numeric',
				minute: 'numeric',
				second: 'numeric'
			});
		} catch {
			return formatterFor(deviceTimeZone());
		}
		formatters.set(zone, formatter);
	}
	return formatter;
}

/** The wall-clock time in `timeZone` at `instant`, read as if it were UTC (milliseconds dropped). */
function wallClockAsUtc(instant: number, timeZone: string | null | undefined): number {
	const parts: Record<string, number> = {};
	for (const part of formatterFor(timeZone).formatToParts(new Date(instant))) {
		if (part.type !== 'literal') parts[part.type] = Number(part.value);
	}
	return Date.UTC(
		parts.year ?? 1970,
		(parts.month ?? 1) - 1,
		parts.day ?? 1,
		parts.hour ?? 0,
		parts.minute ?? 0,
		parts.second ?? 0
	);
}

/** The calendar day `instant` falls on in `timeZone`. */
export function dayInZone(instant: number, timeZone?: string | null): number {
	return Math.floor(wallClockAsUtc(instant, timeZone) / DAY_MS);
}

/** The instant `day` begins in `timeZone` (its first existing moment when midnight is skipped). */
export function dayStartInZone(day: number, timeZone?: string | null): number {
	const target = day * DAY_MS;
	let guess = target;
	for (let i = 0; i < 2; i++) {
		const offset = wallClockAsUtc(guess, timeZone) - Math.floor(guess / 1000) * 1000;
		guess = target - offset;
	}
	return guess;
}

/** The day a "YYYY-MM-DD" text names, or null when it is not one or not a real date. */
export function dateOnlyDay(value: string): number | null {
	const match = DATE_ONLY.exec(value);
	if (!match) return null;
	const [year, month, date] = [Number(match[1]), Number(match[2]), Number(match[3])];
	const ms = Date.UTC(year, month - 1, date);
	const check = new Date(ms);
	if (check.getUTCFullYear() !== year || check.getUTCMonth() !== month - 1 || check.getUTCDate() !== date) return null;
	return ms / DAY_MS;
}

/** The weekday of a day: 0 for Sunday. */
export function weekdayOf(day: number): number {
	return (((day + 4) % 7) + 7) % 7;
}

/** The first day of the month `day` falls in. */
export function monthStartOf(day: number): number {
	const date = new Date(day * DAY_MS);
	return Date.UTC(date.getUTCFullYear(), date.getUTCMonth(), 1) / DAY_MS;
}

export { DAY_MS };
