import { describe, expect, it } from 'vitest';
import { formatDayMonthYear, formatMegabytes } from './format';

describe('document formats', () => {
	it.each([
		['2026-03-05', '05 Mar 2026'],
		['2026-12-31T10:00:00', '31 Dec 2026'],
		['not a date', 'not a date']
	])('%s → %s', (value, shown) => {
		expect(formatDayMonthYear(value)).toBe(shown);
	});
	it('shows a chosen file in MiB with two decimals', () => {
		expect(formatMegabytes(1536 * 1024)).toBe('1.50');
	});
});
