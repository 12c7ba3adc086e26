export { default as DataTable } from './DataTable.svelte';
export { default as TableSkeleton } from './TableSkeleton.svelte';
export type { DataTableColumn, ColumnMeta, ColumnKind, FilterValue, DateRange, ColumnFilterState } from './types';
export {
	registerSelectionActions,
	selectionContext,
	type SelectionAction,
	type SelectionContext
} from './selection-context';
export { formatSize } from './filters';
