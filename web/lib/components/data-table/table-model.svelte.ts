import {
	createTable,
	functionalUpdate,
	getCoreRowModel,
	getExpandedRowModel,
	getFacetedMinMaxValues,
	getFacetedRowModel,
	getFacetedUniqueValues,
	getFilteredRowModel,
	getGroupedRowModel,
	getPaginationRowModel,
	getSortedRowModel,
	type ColumnDef,
	type ColumnFiltersState,
	type ExpandedState,
	type PaginationState,
	type RowSelectionState,
	type SortingState,
	type Table,
	type TableState,
	type Updater,
	type VisibilityState
} from '@tanstack/table-core';
import { DEFAULT_PAGE_SIZE } from './address-query';
import { matchesFilter } from './filters';
import { visibilityWithGrouping } from './table-state';
import type { ColumnFilterState, DataTableColumn, FilterValue } from './types';

export const SELECT_COLUMN = 'select';

export interface TableModelOptions<Row> {
	columns: () => DataTableColumn<Row>[];
	rows: () => Row[];
	selectable: () => boolean;
	searchColumn: () => string;
	defaultSorting: SortingState;
	defaultGrouping: string[];
	defaultExpanded: boolean;
	/** Controlled selection: read and written through these when the screen owns it. */
	rowSelection: { get: () => RowSelectionState; set: (next: RowSelectionState) => void };
}

function rowId(row: unknown, index: number): string {
	const id = typeof row === 'object' && row !== null ? (row as { id?: unknown }).id : undefined;
	return typeof id === 'string' || typeof id === 'number' ? String(id) : String(index);
}

/**
 * Numbers by value, everything else by its text. A plain comparison keeps sorting 100,000 rows
 * fast; the engine's alphanumeric sort splits every text on every comparison.
 */
export function compareCells(a: unknown, b: unknown): number {
	if (typeof a === 'number' && typeof b === 'number') return a - b;
	const left = a === null || a === undefined ? '' : String(a);
	const right = b === null || b === undefined ? '' : String(b);
	return left < right ? -1 : left > right ? 1 : 0;
}

function coreColumns<Row>(columns: DataTableColumn<Row>[], selectable: boolean): ColumnDef<Row, unknown>[] {
	const defs: ColumnDef<Row, unknown>[] = columns.map((column) => ({
		id: column.id,
		accessorFn: column.accessor ?? ((row: Row) => (row as Record<string, unknown>)[column.id]),
		header: column.header ?? column.id,
		enableSorting: column.sortable ?? false,
		enableHiding: column.enableHiding ?? true,
		enableGrouping: column.enableGrouping ?? true,
		enableColumnFilter: column.enableFiltering ?? true,
		filterFn: (row, columnId, value: FilterValue) =>
			column.filterFn ? column.filterFn(row.original, value) : matchesFilter(row.getValue(columnId), value),
		sortingFn: (a, b, columnId) => compareCells(a.getValue(columnId), b.getValue(columnId)),
		size: column.width || undefined,
		meta: column.meta
	}));
	if (!selectable) return defs;
	return [
		{ id: SELECT_COLUMN, header: '', enableSorting: false, enableHiding: false, enableGrouping: false, enableColumnFilter: false },
		...defs
	];
}

/** The engine reads its state through these getters, so every read is a tracked rune read. */
function liveState<Row>(model: TableModel<Row>, rowSelection: () => RowSelectionState): Partial<TableState> {
	return {
		get sorting() {
			return model.sorting;
		},
		get columnFilters() {
			return model.columnFilters as ColumnFiltersState;
		},
		get pagination() {
			return model.pagination;
		},
		get columnVisibility() {
			return visibilityWithGrouping(model.columnVisibility, model.grouping);
		},
		get grouping() {
			return model.grouping;
		},
		get expanded() {
			return model.expanded;
		},
		get rowSelection() {
			return rowSelection();
		},
		columnPinning: { left: [SELECT_COLUMN] }
	};
}

/**
 * The table engine driven by Svelte state: every piece of state the engine reads is a rune,
 * so anything that reads the engine re-renders when it changes.
 */
export class TableModel<Row> {
	sorting = $state<SortingState>([]);
	columnFilters = $state<ColumnFilterState[]>([]);
	pagination = $state<PaginationState>({ pageIndex: 0, pageSize: DEFAULT_PAGE_SIZE });
	columnVisibility = $state<VisibilityState>({});
	grouping = $state<string[]>([]);
	expanded = $state<ExpandedState>({});
	readonly table: Table<Row>;
	readonly #options: TableModelOptions<Row>;
	#rows: Row[] = [];
	#columns: DataTableColumn<Row>[] = [];
	#selectable = false;

	constructor(options: TableModelOptions<Row>) {
		this.#options = options;
		this.sorting = options.defaultSorting;
		this.grouping = options.defaultGrouping;
		this.expanded = options.defaultExpanded ? true : {};
		const set =
			<T>(apply: (next: T) => void, current: () => T) =>
			(updater: Updater<T>) =>
				apply(functionalUpdate(updater, current()));
		this.table = createTable<Row>({
			data: [],
			columns: [],
			state: liveState(this, options.rowSelection.get),
			onStateChange: () => undefined,
			onSortingChange: set((next) => (this.sorting = next), () => this.sorting),
			onColumnFiltersChange: set((next) => this.setFilters(next as ColumnFilterState[]), () => this.columnFilters as ColumnFiltersState),
			onPaginationChange: set((next) => (this.pagination = next), () => this.pagination),
			onColumnVisibilityChange: set((next) => (this.columnVisibility = next), () => this.columnVisibility),
			onGroupingChange: set((next) => this.setGrouping(next), () => this.grouping),
			onExpandedChange: set((next) => (this.expanded = next), () => this.expanded),
			onRowSelectionChange: set(options.rowSelection.set, options.rowSelection.get),
			getRowId: rowId,
			renderFallbackValue: null,
			autoResetPageIndex: false,
			autoResetExpanded: false,
			enableRowSelection: true,
			getCoreRowModel: getCoreRowModel(),
			getFilteredRowModel: getFilteredRowModel(),
			getSortedRowModel: getSortedRowModel(),
			getGroupedRowModel: getGroupedRowModel(),
			getExpandedRowModel: getExpandedRowModel(),
			getPaginationRowModel: getPaginationRowModel(),
			getFacetedRowModel: getFacetedRowModel(),
			getFacetedUniqueValues: getFacetedUniqueValues(),
			getFacetedMinMaxValues: getFacetedMinMaxValues()
		});
	}

	/** Hands the engine the screen's current rows and columns; call before reading the engine. */
	sync(): Table<Row> {
		const rows = this.#options.rows();
		const columns = this.#options.columns();
		const selectable = this.#options.selectable();
		if (rows !== this.#rows || columns !== this.#columns || selectable !== this.#selectable) {
			const columnDefs = columns !== this.#columns || selectable !== this.#selectable ? coreColumns(columns, selectable) : undefined;
			this.#rows = rows;
			this.#columns = columns;
			this.#selectable = selectable;
			this.table.setOptions((previous) => ({ ...previous, data: rows, columns: columnDefs ?? previous.columns }));
		}
		return this.table;
	}

	get search(): string {
		const value = this.columnFilters.find((filter) => filter.id === this.#options.searchColumn())?.value;
		return typeof value === 'string' ? value : '';
	}

	/** Sets (or with undefined removes) one column's filter and goes back to the first page. */
	setFilter(id: string, value: FilterValue | undefined): void {
		const others = this.columnFilters.filter((filter) => filter.id !== id);
		const empty = value === undefined || value === '' || (Array.isArray(value) && value.length === 0);
		this.setFilters(empty ? others : [...others, { id, value }]);
	}

	setFilters(filters: ColumnFilterState[]): void {
		this.columnFilters = filters;
		this.pagination = { ...this.pagination, pageIndex: 0 };
		if (this.#options.defaultExpanded) this.expanded = true;
	}

	setGrouping(grouping: string[]): void {
		this.grouping = grouping;
		this.expanded = this.#options.defaultExpanded ? true : {};
	}

	reset(): void {
		this.columnFilters = [];
		this.sorting = this.#options.defaultSorting;
		this.pagination = { pageIndex: 0, pageSize: DEFAULT_PAGE_SIZE };
		this.columnVisibility = {};
		this.setGrouping(this.#options.defaultGrouping);
		this.#options.rowSelection.set({});
	}
}
