import { describe, expect, it } from 'vitest';
import { buildPdf } from './pdf';

/** Text drawn on each page of an uncompressed PDF: the literal strings of its content streams. */
function pageTexts(pdf: string): string[][] {
	const streams = [...pdf.matchAll(/stream\r?\n([\s\S]*?)endstream/g)].map((match) => match[1]!);
	return streams
		.map((stream) => [...stream.matchAll(/\(((?:[^()\\]|\\.)*)\) Tj/g)].map((match) => match[1]!))
		.filter((texts) => texts.length > 0);
}

describe('PDF export', () => {
	it('lays out every row once, in order, with the header on every page', { timeout: 30_000 }, async () => {
		const rows = Array.from({ length: 700 }, (_, i) => [`row ${i}`, String(i * 2)]);
		const pdf = await (await buildPdf(['name', 'size'], rows)).text();
		expect(pdf.startsWith('%PDF-')).toBe(true);
		const pages = pageTexts(pdf);
		expect(pages.length).toBeGreaterThan(10);
		for (const texts of pages) expect(texts.slice(0, 2)).toEqual(['name', 'size']);
		const names = pages.flatMap((texts) => texts.filter((text) => text.startsWith('row ')));
		expect(names).toEqual(rows.map(([name]) => name));
	});
});
