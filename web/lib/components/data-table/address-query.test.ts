import { describe, expect, it } from 'vitest';
import { readTableQuery, writeTableQuery, type TableQuery } from './address-query';
import type { FilterKind } from './filters';

const kinds: Record<string, FilterKind> = {
	company: 'values',
	size: 'range',
	dateModified: 'dateRange',
	name: 'values'
};
const kindOf = (id: string) => kinds[id];

const query = (part: Partial<TableQuery>): TableQuery => ({
	search: '',
	filters: [],
	pageIndex: 0,
	pageSize: 20,
	...part
});

describe('address query', () => {
	it.each<[string, TableQuery]>([
		[
			'values with commas and ampersands',
			query({ filters: [{ id: 'company', value: ['Smith, Jones & Co', 'A%B', 'Plain'] }] })
		],
		['a numeric range', query({ filters: [{ id: 'size', value: [1024, 5_000_000] }] })],
		[
			'a date range with one bound',
			query({ filters: [{ id: 'dateModified', value: { start: '2024-01-01T00:00:00.000Z', end: null } }] })
		],
		['search, page and size', query({ search: 'tower, level 2', pageIndex: 3, pageSize: 50 })]
	])('reads back %s', (_name, state) => {
		const written = writeTableQuery(new URLSearchParams(), state, 'name');
		const url = new URL(`http://x/?${written}`);
		expect(readTableQuery(url.searchParams, kindOf)).toEqual(state);
	});

	it('restores a two-number value on the size column as a range', () => {
		const read = readTableQuery(new URLSearchParams('filter_size=100,2048'), kindOf);
		expect(read.filters).toEqual([{ id: 'size', value: [100, 2048] }]);
	});

	it('keeps other parameters, drops defaults and leaves typed text out of the filters', () => {
		const state = query({
			search: 'a',
			filters: [
				{ id: 'name', value: 'a' },
				{ id: 'company', value: 'quick' }
			]
		});
		const written = writeTableQuery(new URLSearchParams('tab=2&filter_old=x&page=4&size=30'), state, 'name');
		expect(written.toString()).toBe('tab=2&search=a');
	});

	it.each([
		['page=0&size=7', 0, 20],
		['page=abc&size=', 0, 20],
		['page=2&size=10', 1, 10]
	])('reads paging from %s', (text, pageIndex, pageSize) => {
		expect(readTableQuery(new URLSearchParams(text), kindOf)).toMatchObject({ pageIndex, pageSize });
	});

	it('ignores unknown columns, empty values and malformed ranges and encodings', () => {
		const read = readTableQuery(
			new URLSearchParams('filter_nope=a&filter_company=&filter_size=1,x&filter_name=100%25'),
			kindOf
		);
		expect(read.filters).toEqual([
			{ id: 'size', value: ['1', 'x'] },
			{ id: 'name', value: ['100%'] }
		]);
	});
});
