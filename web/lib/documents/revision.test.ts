import { describe, expect, it } from 'vitest';
import { nextRevision } from './revision';

describe('nextRevision', () => {
	it.each([
		['3', '4'],
		['9', '10'],
		['09', '10'],
		['009', '010'],
		['A', 'B'],
		['Z', 'AA'],
		['AZ', 'BA'],
		['BA', 'BB'],
		['ZZ', 'AAA'],
		['3B', '3C'],
		['3Z', '4A'],
		['9Z', '10A'],
		// Several letters carry instead of running past Z.
		['2AZ', '2BA'],
		['2AB', '2AC'],
		['2ZZ', '3A'],
		['P1', 'P1A'],
		['P01', 'P01A'],
		['b', 'bA'],
		['', 'A'],
		[' 4 ', '5']
	])('%s → %s', (current, next) => {
		expect(nextRevision(current)).toBe(next);
	});
});
