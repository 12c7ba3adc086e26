import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
	chipValues,
	filterKind,
	formatSize,
	hasQuickFilter,
	isActiveFilter,
	cellMatcher,
	numericBounds,
	toggleValue
} from './filters';
import type { FilterValue } from './types';

describe('filter kinds', () => {
	it.each([
		['dateModified', '2024-01-01', 'dateRange'],
		['revisionDate', null, 'dateRange'],
		['size', 1024, 'range'],
		['amount', '12', 'values'],
		['status', 'Open', 'values']
	])('%s with first value %s filters by %s', (id, first, kind) => {
		expect(filterKind(id, first)).toBe(kind);
	});

	it.each([
		['name', true],
		['size', false],
		['dateCreated', false],
		['logoUrl', false],
		['memberCount', false]
	])('%s has a quick filter: %s', (id, expected) => {
		expect(hasQuickFilter(id)).toBe(expected);
	});
});

describe('matching', () => {
	it.each<[string, unknown, FilterValue, boolean]>([
		['text, any case', 'Level 1 Plan', 'plan', true],
		['text in a number', 12345, '234', true],
		['text on null', null, 'a', false],
		['chosen value', 'Open', ['Closed', 'Open'], true],
		['value not chosen', 'Draft', ['Closed', 'Open'], false],
		['value with a comma', 'Smith, Jones & Co', ['Smith, Jones & Co'], true],
		['inside range', 50, [10, 100], true],
		['on range bound', 100, [10, 100], true],
		['outside range', 101, [10, 100], false],
		['range on a missing value', null, [0, 100], false],
		['date after start', '2024-05-02T10:00:00Z', { start: '2024-05-01', end: null }, true],
		['date before start', '2024-04-30T10:00:00Z', { start: '2024-05-01', end: null }, false],
		['date on the end day', '2024-05-31T23:00:00Z', { start: null, end: '2024-05-31' }, true],
		['date after the end day', '2024-06-01T00:00:01Z', { start: null, end: '2024-05-31' }, false],
		['no date under a bound', null, { start: '2024-05-01', end: null }, false]
	])('%s', (_name, value, filter, expected) => {
		expect(cellMatcher(filter)(value)).toBe(expected);
	});

	describe('date ranges in a zone ahead of UTC', () => {
		const zone = process.env.TZ;
		beforeAll(() => void (process.env.TZ = 'Australia/Sydney'));
		afterAll(() => void (process.env.TZ = zone));

		// Sydney is ten hours ahead in May: its 1 May starts at 14:00 UTC on 30 April.
		it.each<[string, string, FilterValue, boolean]>([
			['start of the first local day', '2024-04-30T14:00:00Z', { start: '2024-05-01', end: null }, true],
			['before the first local day', '2024-04-30T13:59:59Z', { start: '2024-05-01', end: null }, false],
			['late on the last local day', '2024-05-31T13:59:59Z', { start: null, end: '2024-05-31' }, true],
			['early on the next local day', '2024-05-31T14:00:00Z', { start: null, end: '2024-05-31' }, false],
			[
				'picked start and end days',
				'2024-05-01T15:00:00Z',
				{ start: '2024-04-30T14:00:00.000Z', end: '2024-05-01' },
				false
			]
		])('%s', (_name, value, filter, expected) => {
			expect(cellMatcher(filter)(value)).toBe(expected);
		});
	});

	it('removes the filter when the last value is toggled off', () => {
		const one = toggleValue(undefined, 'a');
		expect(one).toEqual(['a']);
		expect(toggleValue(toggleValue(one, 'b'), 'a')).toEqual(['b']);
		expect(toggleValue(one, 'a')).toBeUndefined();
		expect(isActiveFilter('')).toBe(false);
		expect(isActiveFilter({ start: null, end: null })).toBe(false);
		expect(isActiveFilter([0, 0])).toBe(true);
	});
});

describe('numbers and sizes', () => {
	it('finds the bounds of the numbers, or 0 to 100 without any', () => {
		expect(numericBounds([5, 'x', -2, null, 9])).toEqual([-2, 9]);
		expect(numericBounds(['a', null])).toEqual([0, 100]);
	});

	it.each([
		[0, '0.0 B'],
		[1023, '1023.0 B'],
		[1024, '1.0 KB'],
		[1536, '1.5 KB'],
		[5 * 1024 * 1024, '5.0 MB'],
		[3.25 * 1024 ** 3, '3.3 GB'],
		[2048 * 1024 ** 3, '2048.0 GB']
	])('%i bytes show as %s', (bytes, text) => {
		expect(formatSize(bytes)).toBe(text);
	});

	it('names up to two values on a chip', () => {
		expect(chipValues(['a', 'b'])).toBe('a, b');
		expect(chipValues(['a', 'b', 'c', 'd'])).toBe('a, b + 2 more');
		expect(chipValues([1024, 2048], formatSize)).toBe('1.0 KB – 2.0 KB');
	});
});
