import { describe, expect, it } from 'vitest';
import { canReset, columnLabel, visibilityWithGrouping, type ResettableState } from './table-state';

const untouched: ResettableState = {
	columnFilters: [],
	sorting: [{ id: 'name', desc: false }],
	pageIndex: 0,
	pageSize: 20,
	columnVisibility: { name: true },
	grouping: [],
	selectedCount: 0,
	hasQuery: false
};
const defaults = { sorting: [{ id: 'name', desc: false }], grouping: [] };

describe('Reset', () => {
	it('is not offered for the table as the screen first showed it', () => {
		expect(canReset(untouched, defaults)).toBe(false);
	});

	it.each<[string, Partial<ResettableState>]>([
		['a filter', { columnFilters: [{ id: 'a', value: ['x'] }] }],
		['any query parameter', { hasQuery: true }],
		['another sort', { sorting: [{ id: 'name', desc: true }] }],
		['no sort', { sorting: [] }],
		['a later page', { pageIndex: 2 }],
		['another page size', { pageSize: 50 }],
		['a hidden column', { columnVisibility: { name: false } }],
		['grouping', { grouping: ['status'] }],
		['a selection', { selectedCount: 1 }]
	])('is offered after %s', (_name, change) => {
		expect(canReset({ ...untouched, ...change }, defaults)).toBe(true);
	});
});

describe('columns', () => {
	it('hides grouped columns and shows them again when the grouping goes', () => {
		expect(visibilityWithGrouping({ a: true, b: false }, ['a'])).toEqual({ a: false, b: false });
		expect(visibilityWithGrouping({ a: true, b: false }, [])).toEqual({ a: true, b: false });
	});

	it('names a column by its header, its label or its id', () => {
		expect(columnLabel({ id: 'x', header: 'Name', meta: { label: 'L' } })).toBe('Name');
		expect(columnLabel({ id: 'x', meta: { label: 'L' } })).toBe('L');
		expect(columnLabel({ id: 'x' })).toBe('x');
	});
});
