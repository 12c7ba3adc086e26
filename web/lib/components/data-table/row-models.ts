import {
	createRow,
	getMemoOptions,
	memo,
	type Row,
	type RowData,
	type RowModel,
	type RowSelectionState,
	type SortingState,
	type Table
} from '@tanstack/table-core';
import { cellText, isActiveFilter } from './filters';
import type { ColumnFilterState } from './types';

/**
 * The table's own filtering, sorting and grouping, handed to the engine in place of its
 * general-purpose row models. Those copy every row on each sort and tag every row on each
 * filter; at 100,000 rows that work, not the rendering of one page, is what the user waits for.
 * These leave the rows untouched, sort by keys read once per row and group in one pass.
 */

/** Decides whether one row passes one column's filter. */
export type RowTest<TData> = (row: Row<TData>) => boolean;

/** Builds the test for a column's filter value, or undefined for a column that does not filter. */
export type RowTestFor<TData> = (filter: ColumnFilterState) => RowTest<TData> | undefined;

/** The tests of every active filter, leaving out one column's (for that column's own value list). */
export function rowTests<TData>(
	filters: readonly ColumnFilterState[],
	testFor: RowTestFor<TData>,
	except?: string
): RowTest<TData>[] {
	const tests: RowTest<TData>[] = [];
	for (const filter of filters) {
		if (filter.id === except || !isActiveFilter(filter.value)) continue;
		const test = testFor(filter);
		if (test) tests.push(test);
	}
	return tests;
}

export function passingRows<TData>(rows: readonly Row<TData>[], tests: readonly RowTest<TData>[]): Row<TData>[] {
	if (tests.length === 0) return rows.slice();
	if (tests.length === 1) return rows.filter(tests[0]!);
	return rows.filter((row) => tests.every((test) => test(row)));
}

/** The different texts among the rows, in the user's alphabetical order. */
export function distinctTexts<TData>(rows: readonly Row<TData>[], texts: readonly string[]): string[] {
	const found = new Set<string>();
	for (const row of rows) found.add(texts[row.index]!);
	return [...found].sort((a, b) => a.localeCompare(b));
}

/**
 * Each column's cell values, texts and sort keys for the current data rows, indexed like the
 * data. Read once per column, so sorting, grouping and filtering never go back to the rows.
 */
export class CellCache<TData> {
	readonly #dataRows: () => Row<TData>[];
	#rows: Row<TData>[] | undefined;
	#values = new Map<string, unknown[]>();
	#texts = new Map<string, string[]>();
	#lowerTexts = new Map<string, string[]>();
	#keys = new Map<string, Float64Array>();

	constructor(dataRows: () => Row<TData>[]) {
		this.#dataRows = dataRows;
	}

	/** The data rows; a row's `index` is its place here. */
	rows(): Row<TData>[] {
		return this.#current();
	}

	#current(): Row<TData>[] {
		const rows = this.#dataRows();
		if (rows !== this.#rows) {
			this.#rows = rows;
			this.#values.clear();
			this.#texts.clear();
			this.#lowerTexts.clear();
			this.#keys.clear();
		}
		return rows;
	}

	values(columnId: string): unknown[] {
		const rows = this.#current();
		let values = this.#values.get(columnId);
		if (!values) this.#values.set(columnId, (values = rows.map((row) => row.getValue(columnId))));
		return values;
	}

	texts(columnId: string): string[] {
		this.#current();
		let texts = this.#texts.get(columnId);
		if (!texts) this.#texts.set(columnId, (texts = this.values(columnId).map(cellText)));
		return texts;
	}

	/** The texts in lower case, for the search: each keystroke then only compares. */
	lowerTexts(columnId: string): string[] {
		this.#current();
		let texts = this.#lowerTexts.get(columnId);
		if (!texts) this.#lowerTexts.set(columnId, (texts = this.texts(columnId).map((text) => text.toLowerCase())));
		return texts;
	}

	/**
	 * Each cell's rank in the column's order, equal values sharing one: numbers by value when
	 * every value present is a number (missing values first), otherwise texts by code unit. A
	 * sort then compares small whole numbers only.
	 */
	sortKeys(columnId: string): Float64Array {
		this.#current();
		let keys = this.#keys.get(columnId);
		if (keys) return keys;
		const values = this.values(columnId);
		const numeric = values.every((value) => typeof value === 'number' || value === null || value === undefined);
		const sortable: (number | string)[] = numeric
			? values.map((value) => (typeof value === 'number' && !Number.isNaN(value) ? value : -Infinity))
			: this.texts(columnId);
		const distinct = [...new Set(sortable)];
		if (numeric) (distinct as number[]).sort((a, b) => a - b);
		else (distinct as string[]).sort();
		const ranks = new Map<number | string, number>(distinct.map((value, rank) => [value, rank]));
		keys = Float64Array.from(sortable, (value) => ranks.get(value)!);
		this.#keys.set(columnId, keys);
		return keys;
	}
}

/** The rows in sort order; rows that compare equal keep their data order. */
export function sortRows<TData>(
	rows: readonly Row<TData>[],
	sorting: SortingState,
	cells: CellCache<TData>
): Row<TData>[] {
	if (sorting.length === 0 || rows.length < 2) return rows.slice();
	const keys = sorting.map((sort) => cells.sortKeys(sort.id));
	const data = cells.rows();
	if (keys.length === 1) {
		// Rank and data index in one number, so the typed array's own numeric sort does the work
		// with no comparison function: ranks and indexes are below the row count, the product
		// far below 2^53.
		const [key, desc] = [keys[0]!, sorting[0]!.desc];
		const count = data.length;
		const packed = new Float64Array(rows.length);
		rows.forEach((row, at) => (packed[at] = (desc ? count - key[row.index]! : key[row.index]!) * count + row.index));
		packed.sort();
		return Array.from(packed, (value) => data[value % count]!);
	}
	const signs = sorting.map((sort) => (sort.desc ? -1 : 1));
	const order = rows.map((row) => row.index);
	order.sort((a, b) => {
		for (let level = 0; level < keys.length; level++) {
			const key = keys[level]!;
			if (key[a] !== key[b]) return key[a]! < key[b]! ? -signs[level]! : signs[level]!;
		}
		return a - b;
	});
	return order.map((index) => data[index]!);
}

const groupSizes = new WeakMap<object, number>();

/** How many data rows a group row stands for. */
export function groupSize<TData>(row: Row<TData>): number {
	return groupSizes.get(row) ?? 0;
}

/**
 * Group rows for the grouping columns, in one pass per level over rows already in sort order:
 * groups appear in the order of their first row, so sorting by a grouped column orders the
 * groups too. `flatRows` lists every row depth first, as the table shows them.
 */
export function groupRows<TData>(
	table: Table<TData>,
	leaves: Row<TData>[],
	grouping: readonly string[],
	byId: Record<string, Row<TData>>,
	cells: CellCache<TData>
): RowModel<TData> {
	const flatRows: Row<TData>[] = [];
	// Data rows are found through the prototype; only the group rows are added.
	const rowsById = Object.create(byId) as Record<string, Row<TData>>;
	const group = (rows: Row<TData>[], depth: number, parentId: string | undefined): Row<TData>[] => {
		if (depth === grouping.length) {
			for (const row of rows) flatRows.push(row);
			return rows;
		}
		const columnId = grouping[depth]!;
		const texts = cells.texts(columnId);
		const buckets = new Map<string, Row<TData>[]>();
		for (const row of rows) {
			const key = texts[row.index]!;
			const bucket = buckets.get(key);
			if (bucket) bucket.push(row);
			else buckets.set(key, [row]);
		}
		return Array.from(buckets, ([key, members], index) => {
			const first = members[0]!;
			const id = parentId ? `${parentId}>${columnId}:${key}` : `${columnId}:${key}`;
			const row = createRow(table, id, first.original, index, depth, undefined, parentId);
			row.groupingColumnId = columnId;
			row.groupingValue = first.getValue(columnId);
			// A group row holds the grouped columns' values; the other columns are not aggregated.
			row.getValue = ((id: string) =>
				grouping.includes(id) ? first.getValue(id) : undefined) as Row<TData>['getValue'];
			groupSizes.set(row, members.length);
			rowsById[id] = row;
			flatRows.push(row);
			row.subRows = group(members, depth + 1, id);
			return row;
		});
	};
	return { rows: group(leaves, 0, undefined), flatRows, rowsById };
}

/**
 * How much of a page is selected, counting the data rows only: a group row on the page stands
 * for every row under it. Nothing selected is answered without looking at the rows.
 */
export function pageSelection<TData>(
	rows: readonly Row<TData>[],
	selected: RowSelectionState
): 'all' | 'some' | 'none' {
	if (!Object.values(selected).some(Boolean)) return 'none';
	let some = false;
	let every = true;
	const visit = (row: Row<TData>) => {
		if (row.subRows.length > 0) row.subRows.forEach(visit);
		else if (selected[row.id]) some = true;
		else if (row.getCanSelect?.() === false) return;
		else every = false;
	};
	rows.forEach(visit);
	return some && every ? 'all' : some ? 'some' : 'none';
}

/**
 * One page of the (expanded) rows. `flatRows` lists the page's rows with everything under them,
 * and is only made when asked for: under a group row on the page lie all of its data rows.
 */
export function pageOf<TData>(model: RowModel<TData>, pageIndex: number, pageSize: number): RowModel<TData> {
	const rows = model.rows.slice(pageIndex * pageSize, (pageIndex + 1) * pageSize);
	let flatRows: Row<TData>[] | undefined;
	const flatten = () => {
		const all: Row<TData>[] = [];
		const visit = (row: Row<TData>) => {
			all.push(row);
			row.subRows.forEach(visit);
		};
		rows.forEach(visit);
		return all;
	};
	return {
		rows,
		rowsById: model.rowsById,
		get flatRows() {
			return (flatRows ??= flatten());
		}
	};
}

/**
 * The engine's filtered, grouped, sorted and paginated row models. Sorting happens before grouping, on the
 * data rows, and is kept while only the grouping changes.
 */
export function rowModels<TData extends RowData>(testFor: RowTestFor<TData>, cells: CellCache<TData>) {
	let sortedLeaves: (() => RowModel<TData>) | undefined;
	const sorted = (table: Table<TData>) =>
		(sortedLeaves ??= memo(
			() => [table.getState().sorting, table.getPreGroupedRowModel()],
			(sorting, model) => {
				const usable = sorting.filter((sort) => table.getColumn(sort.id)?.getCanSort());
				const rows = sortRows(model.rows, usable, cells);
				return { rows, flatRows: rows, rowsById: model.rowsById };
			},
			getMemoOptions(table.options, 'debugTable', 'sortedLeaves')
		))();
	return {
		getFilteredRowModel: () => (table: Table<TData>) =>
			memo(
				() => [table.getPreFilteredRowModel(), table.getState().columnFilters],
				(model, filters) => {
					const tests = rowTests(filters as ColumnFilterState[], testFor);
					if (tests.length === 0) return model;
					const rows = passingRows(model.rows, tests);
					return { rows, flatRows: rows, rowsById: model.rowsById };
				},
				getMemoOptions(table.options, 'debugTable', 'getFilteredRowModel', () => table._autoResetPageIndex())
			),
		getGroupedRowModel: () => (table: Table<TData>) =>
			memo(
				() => [table.getState().grouping, table.getState().sorting, table.getPreGroupedRowModel()],
				(grouping, _sorting, model) => {
					const columns = grouping.filter((id) => table.getColumn(id));
					if (columns.length === 0) return model;
					return groupRows(table, sorted(table).rows, columns, model.rowsById, cells);
				},
				getMemoOptions(table.options, 'debugTable', 'getGroupedRowModel')
			),
		getPaginationRowModel: () => (table: Table<TData>) =>
			memo(
				() => [table.getState().pagination, table.getPrePaginationRowModel()],
				(pagination, model) =>
					model.rows.length === 0 ? model : pageOf(model, pagination.pageIndex, pagination.pageSize),
				getMemoOptions(table.options, 'debugTable', 'getPaginationRowModel')
			),
		getSortedRowModel: () => (table: Table<TData>) =>
			memo(
				() => [table.getState().grouping, table.getState().sorting, table.getPreSortedRowModel()],
				(grouping, _sorting, model) => (grouping.length > 0 ? model : sorted(table)),
				getMemoOptions(table.options, 'debugTable', 'getSortedRowModel')
			)
	};
}
