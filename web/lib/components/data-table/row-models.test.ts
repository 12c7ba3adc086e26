import { describe, expect, it } from 'vitest';
import type { Row, SortingState } from '@tanstack/table-core';
import { groupSize, pageSelection } from './row-models';
import { TableModel } from './table-model.svelte';
import type { DataTableColumn } from './types';

interface Doc {
	id: string;
	name: string;
	discipline: string | null;
	status: string;
	size: number | null;
}

// Small on purpose: each row is there to show one ordering or grouping rule.
const docs: Doc[] = [
	{ id: 'a', name: 'Plan 10', discipline: 'Civil', status: 'Draft', size: 10 },
	{ id: 'b', name: 'plan 2', discipline: 'Architectural', status: 'Approved', size: 9 },
	{ id: 'c', name: 'Plan 2', discipline: 'Civil', status: 'Approved', size: null },
	{ id: 'd', name: 'Detail 1', discipline: null, status: 'Draft', size: 100 },
	{ id: 'e', name: 'Plan 2', discipline: 'Architectural', status: 'Draft', size: 9 }
];

const columns: DataTableColumn<Doc>[] = [
	{ id: 'name', sortable: true },
	{ id: 'discipline', sortable: true },
	{
		id: 'status',
		sortable: true,
		filterFn: (row, value) => Array.isArray(value) && value.some((item) => item === row.status)
	},
	{ id: 'size', sortable: true }
];

function tableOf(rows: () => Doc[] = () => docs) {
	return new TableModel<Doc>({
		columns: () => columns,
		rows,
		selectable: () => false,
		searchColumn: () => 'name',
		defaultSorting: [],
		defaultGrouping: [],
		defaultExpanded: true,
		rowSelection: { get: () => ({}), set: () => undefined }
	});
}

const ids = (rows: Row<Doc>[]) => rows.map((row) => row.id);

describe('sorting', () => {
	it.each<[string, SortingState, string[]]>([
		// 9 before 10 and 100: numbers are not compared as text; a missing size comes first.
		['numbers by value, missing first', [{ id: 'size', desc: false }], ['c', 'b', 'e', 'a', 'd']],
		['numbers descending', [{ id: 'size', desc: true }], ['d', 'a', 'b', 'e', 'c']],
		// Code-unit order: capitals before small letters; equal names keep the data order.
		['text, equal values in data order', [{ id: 'name', desc: false }], ['d', 'a', 'c', 'e', 'b']],
		['text descending, equal values still in data order', [{ id: 'name', desc: true }], ['b', 'c', 'e', 'a', 'd']],
		[
			'second column breaks ties of the first',
			[
				{ id: 'name', desc: false },
				{ id: 'status', desc: false }
			],
			['d', 'a', 'c', 'e', 'b']
		],
		[
			'second column descending',
			[
				{ id: 'name', desc: false },
				{ id: 'status', desc: true }
			],
			['d', 'a', 'e', 'c', 'b']
		]
	])('%s', (_name, sorting, expected) => {
		const model = tableOf();
		model.sorting = sorting;
		expect(ids(model.sync().getRowModel().rows)).toEqual(expected);
	});

	it('sorts the filtered rows and follows every change of sort or filter', () => {
		const model = tableOf();
		const table = model.sync();
		model.sorting = [{ id: 'size', desc: false }];
		model.setFilter('status', ['Draft']);
		expect(ids(table.getRowModel().rows)).toEqual(['e', 'a', 'd']);
		model.sorting = [{ id: 'size', desc: true }];
		expect(ids(table.getRowModel().rows)).toEqual(['d', 'a', 'e']);
		model.setFilter('status', undefined);
		expect(ids(table.getRowModel().rows)).toEqual(['d', 'a', 'b', 'e', 'c']);
	});
});

describe('filtering', () => {
	it('keeps the rows that pass every filter, the column’s own test where it has one', () => {
		const model = tableOf();
		const table = model.sync();
		model.setFilter('name', 'PLAN 2');
		expect(ids(table.getRowModel().rows)).toEqual(['b', 'c', 'e']);
		model.setFilter('status', ['Approved']);
		expect(ids(table.getRowModel().rows)).toEqual(['b', 'c']);
		model.setFilter('size', [9, 9]);
		expect(ids(table.getRowModel().rows)).toEqual(['b']);
		expect(table.getFilteredRowModel().rows).toHaveLength(1);
	});

	it('searches and sorts the rows the screen hands over next, not what was kept of the last ones', () => {
		let rows = docs;
		const model = tableOf(() => rows);
		model.setFilter('name', 'plan');
		model.sorting = [{ id: 'size', desc: false }];
		expect(ids(model.sync().getRowModel().rows)).toEqual(['c', 'b', 'e', 'a']);
		rows = [
			{ id: 'x', name: 'Site plan', discipline: 'Civil', status: 'Draft', size: 3 },
			{ id: 'y', name: 'Detail 2', discipline: 'Civil', status: 'Draft', size: 1 },
			{ id: 'z', name: 'PLAN B', discipline: 'Civil', status: 'Draft', size: 2 }
		];
		expect(ids(model.sync().getRowModel().rows)).toEqual(['z', 'x']);
	});

	it('lists a column’s values among the rows the other filters leave', () => {
		const model = tableOf();
		model.sync();
		model.setFilter('status', ['Approved']);
		// The column's own filter does not narrow its list, or a second value could not be added.
		expect(model.distinctValues('status')).toEqual(['Approved', 'Draft']);
		expect(model.distinctValues('discipline')).toEqual(['Architectural', 'Civil']);
		model.setFilter('name', 'detail');
		expect(model.distinctValues('status')).toEqual(['Draft']);
		model.setFilter('status', undefined);
		expect(model.distinctValues('discipline')).toEqual(['']);
	});
});

describe('grouping', () => {
	const groups = (rows: Row<Doc>[]) =>
		rows.map((row) => (row.getIsGrouped() ? `${row.id} (${groupSize(row)})` : row.id));

	it('groups in order of each group’s first row, with the rows under their group', () => {
		const model = tableOf();
		const table = model.sync();
		model.setGrouping(['discipline']);
		expect(groups(table.getRowModel().rows)).toEqual([
			'discipline:Civil (2)',
			'a',
			'c',
			'discipline:Architectural (2)',
			'b',
			'e',
			'discipline: (1)',
			'd'
		]);
		// Sorting orders the rows within each group, and the groups by their first row.
		model.sorting = [{ id: 'size', desc: true }];
		expect(groups(table.getRowModel().rows)).toEqual([
			'discipline: (1)',
			'd',
			'discipline:Civil (2)',
			'a',
			'c',
			'discipline:Architectural (2)',
			'b',
			'e'
		]);
		model.sorting = [{ id: 'discipline', desc: false }];
		expect(groups(table.getRowModel().rows)).toEqual([
			'discipline: (1)',
			'd',
			'discipline:Architectural (2)',
			'b',
			'e',
			'discipline:Civil (2)',
			'a',
			'c'
		]);
	});

	it('nests groups, pages over the shown rows and returns to plain rows', () => {
		const model = tableOf();
		const table = model.sync();
		model.setGrouping(['discipline', 'status']);
		const rows = table.getRowModel().rows;
		expect(groups(rows).slice(0, 5)).toEqual([
			'discipline:Civil (2)',
			'discipline:Civil>status:Draft (1)',
			'a',
			'discipline:Civil>status:Approved (1)',
			'c'
		]);
		expect(rows.map((row) => row.depth).slice(0, 2)).toEqual([0, 1]);
		expect(rows[0]!.getValue('discipline')).toBe('Civil');
		expect(rows[0]!.getValue('size')).toBeUndefined();
		model.pagination = { pageIndex: 1, pageSize: 5 };
		expect(groups(table.getRowModel().rows)).toEqual([
			'discipline:Architectural (2)',
			'discipline:Architectural>status:Approved (1)',
			'b',
			'discipline:Architectural>status:Draft (1)',
			'e'
		]);
		model.pagination = { pageIndex: 0, pageSize: 20 };
		model.setGrouping([]);
		expect(table.getRowModel().rows.map((row) => [row.id, row.getIsGrouped()])).toEqual(
			docs.map((doc) => [doc.id, false])
		);
	});

	it('collapsed groups show only the group rows', () => {
		const model = tableOf();
		const table = model.sync();
		model.setGrouping(['status']);
		model.expanded = {};
		expect(groups(table.getRowModel().rows)).toEqual(['status:Draft (3)', 'status:Approved (2)']);
		// The page's flat rows still hold every row under its groups, for selecting the page.
		expect(ids(table.getRowModel().flatRows)).toEqual(['status:Draft', 'a', 'd', 'e', 'status:Approved', 'b', 'c']);
		model.expanded = { 'status:Approved': true };
		expect(groups(table.getRowModel().rows)).toEqual(['status:Draft (3)', 'status:Approved (2)', 'b', 'c']);
	});
});

describe('page selection', () => {
	it.each<[string, Record<string, boolean>, 'all' | 'some' | 'none']>([
		['nothing selected', {}, 'none'],
		['only deselected ids', { a: false }, 'none'],
		['one row of a group on the page', { a: true }, 'some'],
		['every row under the groups', { a: true, b: true, c: true, d: true, e: true }, 'all'],
		// A selected group id alone does not make its rows selected.
		['only a group id', { 'discipline:Civil': true }, 'none']
	])('%s: %s', (_name, selected, expected) => {
		const model = tableOf();
		const table = model.sync();
		model.setGrouping(['discipline']);
		model.expanded = {};
		expect(pageSelection(table.getRowModel().rows, selected)).toBe(expected);
	});

	it('an empty page is not all selected', () => {
		expect(pageSelection([], { a: true })).toBe('none');
	});
});
