import { describe, expect, it } from 'vitest';
import { pageButtons, pageSlice, pageWindow, showingText } from './paging';

describe('detailed view paging', () => {
	it.each([
		[23, 1, 'Showing 1-10 of 23 projects', 3],
		[23, 3, 'Showing 21-23 of 23 projects', 3],
		[23, 9, 'Showing 21-23 of 23 projects', 3],
		[20, 2, 'Showing 11-20 of 20 projects', 2],
		[1, 1, 'Showing 1-1 of 1 projects', 1],
		[0, 1, 'Showing 0-0 of 0 projects', 1]
	])('%d projects on page %d: %s', (total, page, text, pages) => {
		const window = pageWindow(total, page);
		expect(showingText(window)).toBe(text);
		expect(window.pageCount).toBe(pages);
	});

	it('slices the page shown', () => {
		const items = Array.from({ length: 23 }, (_, i) => i + 1);
		expect(pageSlice(items, pageWindow(23, 3))).toEqual([21, 22, 23]);
	});

	const render = (page: number, count: number) =>
		pageButtons(page, count)
			.map((button) => (button.kind === 'gap' ? '…' : button.current ? `[${button.page}]` : String(button.page)))
			.join(' ');

	it.each([
		[1, 1, '[1]'],
		[1, 3, '[1] 2 3'],
		[3, 3, '1 2 [3]'],
		[1, 10, '[1] 2 … 10'],
		[5, 10, '1 … 4 [5] 6 … 10'],
		[3, 10, '1 2 [3] 4 … 10'],
		[10, 10, '1 … 9 [10]'],
		[8, 10, '1 … 7 [8] 9 10']
	])('page %d of %d shows %s', (page, count, expected) => {
		expect(render(page, count)).toBe(expected);
	});
});
