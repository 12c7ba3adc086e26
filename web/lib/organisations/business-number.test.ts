import { describe, expect, it } from 'vitest';
import { normaliseBusinessNumber } from './business-number';

describe('business number', () => {
	it.each([
		['12 345 678 901', '12345678901'],
		['12-345-678-901', '12345678901'],
		['12.345.678.901', '12345678901'],
		[' 12 345-678.901 ', '12345678901'],
		['12\u00a0345\u2013678', '12345678'],
		['GB 123 4567 89', 'GB123456789'],
		['', ''],
		[null, '']
	])('%j is kept as %j', (typed, stored) => {
		expect(normaliseBusinessNumber(typed)).toBe(stored);
	});
});
