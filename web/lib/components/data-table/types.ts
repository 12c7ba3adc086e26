import type { Component, Snippet } from 'svelte';

export type ColumnKind = 'text' | 'date' | 'multiOption' | 'number';

export interface ColumnMeta {
	type?: ColumnKind;
	displayName?: string;
	/** Shown beside the column's name in the filter and group pickers. */
	icon?: Component;
	/** The column's name where its header is not plain text. */
	label?: string;
}

/** One column as a screen describes it. */
export interface DataTableColumn<Row> {
	id: string;
	/** The cell value; defaults to the row's field named by `id`. */
	accessor?: (row: Row) => unknown;
	/** Plain header text; with `sortable` it becomes a button that toggles the sort. */
	header?: string;
	sortable?: boolean;
	/** Renders the cell; without it the value is shown as text. */
	cell?: Snippet<[Row]>;
	/** Pixels; 0 or absent means automatic. */
	width?: number;
	/** Decides whether a row passes this column's filter; the table's own matching is used otherwise. */
	filterFn?: (row: Row, filterValue: FilterValue) => boolean;
	enableHiding?: boolean;
	enableGrouping?: boolean;
	enableFiltering?: boolean;
	meta?: ColumnMeta;
}

/** A date range filter; each bound is an ISO 8601 text or null. */
export interface DateRange {
	start: string | null;
	end: string | null;
}

/**
 * What a column filter holds: text to look for (search box, quick filters), a set of chosen
 * values, a numeric range or a date range.
 */
export type FilterValue = string | string[] | [number, number] | DateRange;

export interface ColumnFilterState {
	id: string;
	value: FilterValue;
}
