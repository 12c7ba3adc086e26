import { describe, expect, it } from 'vitest';
import { entrySize, filterEntries, nextSort, selectAllState, sortEntries, type BrowserEntry } from './browser';

const entries: BrowserEntry[] = [
	{ id: '1', type: 'item', name: 'beta.pdf', size: 300, dateModified: '2026-03-02T00:00:00Z', tags: ['slab'] },
	{ id: '2', type: 'container', name: 'Zulu', size: null, dateModified: '2026-01-01T00:00:00Z' },
	{ id: '3', type: 'item', name: 'Alpha.pdf', size: 20, dateModified: '2026-03-10T00:00:00Z' },
	{ id: '4', type: 'container', name: 'alpha', size: null, dateModified: '2026-02-01T00:00:00Z' }
];
const ids = (list: BrowserEntry[]) => list.map((entry) => entry.id);

describe('data browser', () => {
	it.each([
		[{ key: 'name', direction: 'asc' } as const, ['4', '2', '3', '1']],
		[{ key: 'name', direction: 'desc' } as const, ['2', '4', '1', '3']],
		[{ key: 'size', direction: 'asc' } as const, ['2', '4', '3', '1']],
		[{ key: 'dateModified', direction: 'desc' } as const, ['4', '2', '3', '1']]
	])('sorting by %j keeps containers first', (sort, order) => {
		expect(ids(sortEntries(entries, sort))).toEqual(order);
	});

	it.each([
		['ALPHA', ['name'], ['3', '4']],
		['slab', ['name', 'tags'], ['1']],
		['  ', ['name'], ['1', '2', '3', '4']]
	])('searching "%s" in %j', (query, fields, found) => {
		expect(ids(filterEntries(entries, query, fields))).toEqual(found);
	});

	it('flips the active column and starts another ascending', () => {
		expect(nextSort({ key: 'name', direction: 'asc' }, 'name')).toEqual({ key: 'name', direction: 'desc' });
		expect(nextSort({ key: 'name', direction: 'desc' }, 'size')).toEqual({ key: 'size', direction: 'asc' });
	});

	it.each([
		[0, 4, 'unchecked'],
		[2, 4, 'indeterminate'],
		[4, 4, 'checked']
	] as const)('%i of %i selected is %s', (selected, total, state) => {
		expect(selectAllState(selected, total)).toBe(state);
	});

	it.each([
		[0, '0 B'],
		[1023, '1023 B'],
		[1536, '1.5 KB'],
		[5 * 1024 * 1024, '5 MB']
	])('%i bytes read %s', (bytes, text) => {
		expect(entrySize(bytes)).toBe(text);
	});
});
