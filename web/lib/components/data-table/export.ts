import type { Table, VisibilityState } from '@tanstack/table-core';
import { saveBlob } from '$lib/platform/download';
import { CSV_FILE_NAME, CSV_MIME, toCsv } from './csv';
import { cellText } from './filters';
import { SELECT_COLUMN } from './table-model.svelte';

/**
 * The columns the user chose to see and every row that passes the filters, in the table's
 * sort order. Grouped columns are kept: only the screen hides them.
 */
export function exportRows<Row>(table: Table<Row>, visibility: VisibilityState): { ids: string[]; rows: unknown[][] } {
	const ids = table
		.getAllLeafColumns()
		.map((column) => column.id)
		.filter((id) => id !== SELECT_COLUMN && visibility[id] !== false);
	const leaves = table.getSortedRowModel().flatRows.filter((row) => !row.getIsGrouped());
	return { ids, rows: leaves.map((row) => ids.map((id) => row.getValue(id))) };
}

export const PDF_FILE_NAME = 'table-export.pdf';

export function saveCsv(ids: string[], rows: unknown[][]): void {
	saveBlob(new Blob([toCsv(ids, rows)], { type: CSV_MIME }), CSV_FILE_NAME);
}

export async function savePdf(ids: string[], rows: unknown[][]): Promise<void> {
	// The writer is large; it loads only when someone exports.
	const { buildPdf } = await import('./pdf');
	const blob = await buildPdf(ids, rows.map((row) => row.map(cellText)));
	saveBlob(blob, PDF_FILE_NAME);
}
