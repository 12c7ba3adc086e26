import type { SortingState, VisibilityState } from '@tanstack/table-core';
import { DEFAULT_PAGE_SIZE } from './address-query';
import type { ColumnFilterState } from './types';

/** The parts of the table's state that Reset puts back. */
export interface ResettableState {
	columnFilters: ColumnFilterState[];
	sorting: SortingState;
	pageIndex: number;
	pageSize: number;
	columnVisibility: VisibilityState;
	grouping: string[];
	selectedCount: number;
	/** The address has a query string at all, the table's or anyone's. */
	hasQuery: boolean;
}

const sameList = <T>(a: readonly T[], b: readonly T[], key: (item: T) => string) =>
	a.length === b.length && a.every((item, index) => key(item) === key(b[index]!));

/** Reset is offered whenever anything differs from how the screen first showed the table. */
export function canReset(state: ResettableState, defaults: { sorting: SortingState; grouping: string[] }): boolean {
	return (
		state.columnFilters.length > 0 ||
		state.hasQuery ||
		!sameList(state.sorting, defaults.sorting, (sort) => `${sort.id}:${sort.desc}`) ||
		state.pageIndex !== 0 ||
		state.pageSize !== DEFAULT_PAGE_SIZE ||
		Object.values(state.columnVisibility).some((visible) => !visible) ||
		!sameList(state.grouping, defaults.grouping, String) ||
		state.selectedCount > 0
	);
}

/** Grouped columns leave the visible columns; their values show in the group rows instead. */
export function visibilityWithGrouping(visibility: VisibilityState, grouping: readonly string[]): VisibilityState {
	const result = { ...visibility };
	for (const id of grouping) result[id] = false;
	return result;
}

/** How the column-visibility menu and the pickers name a column. */
export function columnLabel(column: { id: string; header?: string; meta?: { label?: string } }): string {
	return column.header || column.meta?.label || column.id;
}
