import { describe, expect, it } from 'vitest';
import { formatDate } from './date';

describe('formatDate', () => {
	it.each(['Pacific/Kiritimati', 'Pacific/Pago_Pago', 'UTC'])('shows a calendar date as that day in %s', (zone) => {
		expect(formatDate('2026-03-05', 'en-US', zone)).toBe('Mar 5, 2026');
		expect(formatDate('2026-03-05', 'en-AU', zone)).toBe('5 Mar 2026');
		expect(formatDate('2026-03-05', 'en-GB', zone)).toBe('5 Mar 2026');
	});

	it('shows a timestamp as the day it falls on in the user time zone', () => {
		expect(formatDate('2026-03-05T23:30:00Z', 'en-US', 'Australia/Sydney')).toBe('Mar 6, 2026');
		expect(formatDate('2026-03-05T23:30:00Z', 'en-US', 'America/New_York')).toBe('Mar 5, 2026');
	});

	it('falls back to the device time zone for an unknown zone name, every time', () => {
		const device = formatDate('2026-03-05T12:00:00Z', 'en-GB');
		expect(formatDate('2026-03-05T12:00:00Z', 'en-GB', 'Nowhere/Atlantis')).toBe(device);
		expect(formatDate('2026-03-05T12:00:00Z', 'en-GB', 'Nowhere/Atlantis')).toBe(device);
		expect(formatDate('2026-03-05', 'en-GB', 'Nowhere/Atlantis')).toBe('5 Mar 2026');
	});

	it('shows nothing for no value and unreadable values as they came', () => {
		expect(formatDate(null)).toBe('');
		expect(formatDate('')).toBe('');
		expect(formatDate('soon')).toBe('soon');
		expect(formatDate('2026-02-30', 'en-US', 'UTC')).toBe('Mar 2, 2026');
	});
});
