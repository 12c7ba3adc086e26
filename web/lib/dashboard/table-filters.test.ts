import { describe, expect, it } from 'vitest';
import { matchesStatus, withinDays } from './table-filters';

describe('open item and activity filters', () => {
	it.each([
		['Awaiting response', ['Awaiting response', 'Open'], true],
		['Awaiting response', ['Open'], false],
		['Awaiting response', [], true],
		['Awaiting response', 'AWAIT', true],
		['Awaiting response', 'closed', false],
		[null, 'x', false]
	])('status %j against %j: %s', (status, filter, matches) => {
		expect(matchesStatus(status, filter)).toBe(matches);
	});

	const range = { start: '2026-12-01', end: '2026-12-16' };
	it.each([
		['2026-12-16', 'UTC', true],
		['2026-12-16T23:59:59.999Z', 'UTC', true],
		['2026-12-17T00:00:00Z', 'UTC', false],
		// 20:00 UTC on the 16th is already the 17th in Sydney.
		['2026-12-16T20:00:00Z', 'Australia/Sydney', false],
		['2026-11-30T23:00:00Z', 'UTC', false],
		['2026-11-30T23:00:00Z', 'Australia/Sydney', true],
		[null, 'UTC', false],
		['soon', 'UTC', false]
	])('%j in %s is inside 1–16 December: %s', (value, zone, inside) => {
		expect(withinDays(value, range, zone)).toBe(inside);
	});

	it('treats open bounds as no limit', () => {
		expect(withinDays('2030-01-01', { start: '2026-12-01', end: null }, 'UTC')).toBe(true);
		expect(withinDays(null, { start: null, end: null }, 'UTC')).toBe(true);
	});
});
