import { describe, expect, it } from 'vitest';
import { dateOnlyDay, dayInZone, dayStartInZone, monthStartOf, weekdayOf } from './calendar';

const day = (text: string) => dateOnlyDay(text) as number;

describe('calendar days in a time zone', () => {
	it.each([
		['2026-03-05T23:30:00Z', 'Australia/Sydney', '2026-03-06'],
		['2026-03-05T23:30:00Z', 'America/New_York', '2026-03-05'],
		['2026-03-05T10:00:00Z', 'Pacific/Kiritimati', '2026-03-06'],
		['2026-03-05T10:00:00Z', 'Pacific/Pago_Pago', '2026-03-04'],
		['2026-03-05T10:00:00Z', 'Not/AZone', null]
	])('%s falls on the right day in %s', (instant, zone, expected) => {
		const got = dayInZone(Date.parse(instant), zone);
		if (expected === null) expect(got).toBe(dayInZone(Date.parse(instant)));
		else expect(got).toBe(day(expected));
	});

	it.each([
		['2026-04-05', 'Australia/Sydney', '2026-04-04T13:00:00Z'],
		['2026-04-06', 'Australia/Sydney', '2026-04-05T14:00:00Z'],
		['2026-03-08', 'America/New_York', '2026-03-08T05:00:00Z'],
		['2026-03-09', 'America/New_York', '2026-03-09T04:00:00Z'],
		['2026-07-01', 'UTC', '2026-07-01T00:00:00Z'],
		['2026-07-01', 'Asia/Kolkata', '2026-06-30T18:30:00Z']
	])('%s begins at the right instant in %s, across daylight saving', (date, zone, start) => {
		expect(new Date(dayStartInZone(day(date), zone)).toISOString()).toBe(new Date(start).toISOString());
	});

	it('reads only real calendar dates', () => {
		expect(dateOnlyDay('2026-02-29')).toBeNull();
		expect(dateOnlyDay('2026-13-01')).toBeNull();
		expect(dateOnlyDay('2026-1-01')).toBeNull();
		expect(dateOnlyDay('2028-02-29')).not.toBeNull();
	});

	it('knows weekdays and month starts', () => {
		expect(weekdayOf(day('2026-12-13'))).toBe(0);
		expect(weekdayOf(day('2026-12-16'))).toBe(3);
		expect(weekdayOf(day('1969-12-28'))).toBe(0);
		expect(monthStartOf(day('2026-12-16'))).toBe(day('2026-12-01'));
	});
});
