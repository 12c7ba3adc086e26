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

/** Makes the PDF in a worker; undefined when this web view cannot run one. */
function pdfInWorker(head: string[], rows: string[][]): Promise<Blob | undefined> {
	let worker: Worker;
	try {
		worker = new Worker(new URL('./pdf.worker.ts', import.meta.url), { type: 'module' });
	} catch {
		return Promise.resolve(undefined);
	}
	return new Promise<Blob | undefined>((resolve, reject) => {
		worker.onmessage = (event: MessageEvent<{ blob?: Blob; error?: string }>) => {
			worker.terminate();
			if (event.data.blob) resolve(event.data.blob);
			else reject(new Error(event.data.error));
		};
		// The worker's script did not load or run: make the file in the page instead.
		worker.onerror = (event) => {
			event.preventDefault();
			worker.terminate();
			resolve(undefined);
		};
		worker.postMessage({ head, rows });
	});
}

export async function savePdf(ids: string[], rows: unknown[][]): Promise<void> {
	const texts = rows.map((row) => row.map(cellText));
	let blob = await pdfInWorker(ids, texts);
	if (!blob) {
		// The writer is large; it loads only when someone exports. In the page it lays out a
		// slice of rows at a time.
		const { buildPdf } = await import('./pdf');
		blob = await buildPdf(ids, texts);
	}
	saveBlob(blob, PDF_FILE_NAME);
}
