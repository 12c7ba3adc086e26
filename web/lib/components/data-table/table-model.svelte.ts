import {
	createTable,
	functionalUpdate,
	getCoreRowModel,
	getExpandedRowModel,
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
import { cellMatcher, searchMatcher } from './filters';
import { CellCache, distinctTexts, passingRows, rowModels, rowTests, type RowTest } from './row-models';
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
	/** Rows this refuses cannot be selected; every row can without it. */
	canSelectRow?: (row: Row) => boolean;
	/** A row's key for the selection; its `id` field (else its place) without it. */
	rowKey?: (row: Row) => string;
}

function rowId(row: unknown, index: number): string {
	const id = typeof row === 'object' && row !== null ? (row as { id?: unknown }).id : undefined;
	return typeof id === 'string' || typeof id === 'number' ? String(id) : String(index);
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
		size: column.width || undefined,
		meta: column.meta
	}));
	if (!selectable) return defs;
	return [
		{
			id: SELECT_COLUMN,
			header: '',
			enableSorting: false,
			enableHiding: false,
			enableGrouping: false,
			enableColumnFilter: false
		},
		...defs
	];
}

/**
 * The engine reads its state through these getters, so a read while rendering is a tracked rune
 * read. The values are plain (raw) state: the engine walks them for every row.
 */
function liveState<Row>(model: TableModel<Row>, rowSelection: () => RowSelectionState): Partial<TableState> {
	// The same object while nothing changed, so the engine's memoised columns stay valid.
	let visibility: { from: VisibilityState; grouping: string[]; result: VisibilityState } | undefined;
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
			const from = model.columnVisibility;
			const grouping = model.grouping;
			if (visibility?.from !== from || visibility.grouping !== grouping) {
				visibility = { from, grouping, result: visibilityWithGrouping(from, grouping) };
			}
			return visibility.result;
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
 * so anything that reads the engine re-renders when it changes. State is replaced, never
 * changed in place.
 */
export class TableModel<Row> {
	sorting = $state.raw<SortingState>([]);
	columnFilters = $state.raw<ColumnFilterState[]>([]);
	pagination = $state.raw<PaginationState>({ pageIndex: 0, pageSize: DEFAULT_PAGE_SIZE });
	columnVisibility = $state.raw<VisibilityState>({});
	grouping = $state.raw<string[]>([]);
	expanded = $state.raw<ExpandedState>({});
	readonly table: Table<Row>;
	readonly #options: TableModelOptions<Row>;
	#rows: Row[] = [];
	#columns: DataTableColumn<Row>[] = [];
	#selectable = false;
	readonly #cells: CellCache<Row>;
	#values: { id: string; rows: unknown; others: ColumnFilterState[]; result: string[] } | undefined;

	constructor(options: TableModelOptions<Row>) {
		this.#options = options;
		this.sorting = options.defaultSorting;
		this.grouping = options.defaultGrouping;
		this.expanded = options.defaultExpanded ? true : {};
		this.#cells = new CellCache(() => this.table.getCoreRowModel().rows);
		const models = rowModels<Row>((filter) => this.#rowTest(filter), this.#cells);
		const set =
			<T>(apply: (next: T) => void, current: () => T) =>
			(updater: Updater<T>) =>
				apply(functionalUpdate(updater, current()));
		this.table = createTable<Row>({
			data: [],
			columns: [],
			state: liveState(this, options.rowSelection.get),
			onStateChange: () => undefined,
			onSortingChange: set(
				(next) => (this.sorting = next),
				() => this.sorting
			),
			onColumnFiltersChange: set(
				(next) => this.setFilters(next as ColumnFilterState[]),
				() => this.columnFilters as ColumnFiltersState
			),
			onPaginationChange: set(
				(next) => (this.pagination = next),
				() => this.pagination
			),
			onColumnVisibilityChange: set(
				(next) => (this.columnVisibility = next),
				() => this.columnVisibility
			),
			onGroupingChange: set(
				(next) => this.setGrouping(next),
				() => this.grouping
			),
			onExpandedChange: set(
				(next) => (this.expanded = next),
				() => this.expanded
			),
			onRowSelectionChange: set(options.rowSelection.set, options.rowSelection.get),
			getRowId: options.rowKey ? (row) => options.rowKey!(row) : rowId,
			renderFallbackValue: null,
			autoResetPageIndex: false,
			autoResetExpanded: false,
			enableRowSelection: options.canSelectRow ? (row) => options.canSelectRow!(row.original) : true,
			getCoreRowModel: getCoreRowModel(),
			getFilteredRowModel: models.getFilteredRowModel(),
			getSortedRowModel: models.getSortedRowModel(),
			getGroupedRowModel: models.getGroupedRowModel(),
			getExpandedRowModel: getExpandedRowModel(),
			getPaginationRowModel: models.getPaginationRowModel()
		});
	}

	#rowTest(filter: ColumnFilterState): RowTest<Row> | undefined {
		const column = this.#columns.find((item) => item.id === filter.id);
		if (!column) return undefined;
		const custom = column.filterFn;
		if (custom) return (row) => custom(row.original, filter.value);
		if (typeof filter.value === 'string') {
			const matches = searchMatcher(filter.value);
			const texts = this.#cells.lowerTexts(filter.id);
			return (row) => matches(texts[row.index]!);
		}
		const matches = cellMatcher(filter.value);
		const values = this.#cells.values(filter.id);
		return (row) => matches(values[row.index]);
	}

	/**
	 * Reads every piece of state the rows depend on, so a derived value can track them all and
	 * then read the engine untracked: the engine touches each of thousands of rows, and tracking
	 * those reads would cost more than the work itself.
	 */
	track(): void {
		void [this.sorting, this.columnFilters, this.pagination, this.columnVisibility, this.grouping, this.expanded];
		this.#options.rowSelection.get();
	}

	/** Hands the engine the screen's current rows and columns; call before reading the engine. */
	sync(): Table<Row> {
		const rows = this.#options.rows();
		const columns = this.#options.columns();
		const selectable = this.#options.selectable();
		if (rows !== this.#rows || columns !== this.#columns || selectable !== this.#selectable) {
			const columnDefs =
				columns !== this.#columns || selectable !== this.#selectable ? coreColumns(columns, selectable) : undefined;
			this.#rows = rows;
			this.#columns = columns;
			this.#selectable = selectable;
			this.table.setOptions((previous) => ({ ...previous, data: rows, columns: columnDefs ?? previous.columns }));
		}
		return this.table;
	}

	/**
	 * The distinct texts of a column among the rows that pass every other filter, sorted; the
	 * last answer is kept while the rows and the other filters stay the same.
	 */
	distinctValues(id: string): string[] {
		const others = this.columnFilters.filter((filter) => filter.id !== id);
		const rows = this.table.getCoreRowModel().rows;
		const cached = this.#values;
		if (
			cached?.id === id &&
			cached.rows === rows &&
			cached.others.length === others.length &&
			cached.others.every((filter, index) => filter === others[index])
		) {
			return cached.result;
		}
		const result = distinctTexts(
			passingRows(
				rows,
				rowTests(others, (filter) => this.#rowTest(filter))
			),
			this.#cells.texts(id)
		);
		this.#values = { id, rows, others, result };
		return result;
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
