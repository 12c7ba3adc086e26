import { existsSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { avatarPath, QUOTES, quoteIndex } from './quotes';

describe('quote of the day', () => {
	it.each([
		['2026-12-16T23:59:59.999Z', 20_803 % 29],
		['2026-12-17T00:00:00.000Z', 20_804 % 29],
		['1970-01-01T00:00:00.000Z', 0],
		['1970-01-29T23:59:59.999Z', 28],
		['1970-01-30T00:00:00.000Z', 0],
		['1969-12-31T23:59:59.999Z', 28]
	])('%s → entry %i', (instant, expected) => {
		expect(quoteIndex(Date.parse(instant))).toBe(expected);
	});

	it('changes at midnight UTC, not at a local midnight', () => {
		const sydneyMidnight = Date.parse('2026-12-16T00:00:00+11:00');
		expect(quoteIndex(sydneyMidnight)).toBe(quoteIndex(sydneyMidnight - 1));
	});

	it('has 29 entries, each with a picture that ships with the app and an https reference', () => {
		expect(QUOTES).toHaveLength(29);
		expect(new Set(QUOTES.map((quote) => quote.avatar)).size).toBe(29);
		for (const quote of QUOTES) {
			expect(quote.text.trim()).not.toBe('');
			expect(quote.wikipedia).toMatch(/^https:\/\//);
			const file = fileURLToPath(new URL(`../../static${avatarPath(quote)}`, import.meta.url));
			expect(existsSync(file), file).toBe(true);
		}
	});
});
