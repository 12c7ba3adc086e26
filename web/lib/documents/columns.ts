import type { Snippet } from 'svelte';
import type { DocumentRecord } from '$lib/api/documents';
import type { DataTableColumn } from '$lib/components/data-table';
import {
	authorCell,
	fileTypeCell,
	modifiedCell,
	revisionDateCell,
	sizeCell,
	typeCell
} from './components/cells.svelte';

type Cell = Snippet<[DocumentRecord]>;

/** The cells each screen draws its own way: how a document opens, its status badge, its menu. */
export interface ScreenCells {
	number: Cell;
	name: Cell;
	revision: Cell;
	status: Cell;
	actions: Cell;
}

/** The register's columns; the temporary page lists its uploads with the same ones. */
export function documentColumns(cells: ScreenCells): DataTableColumn<DocumentRecord>[] {
	return [
		{
			id: 'fileType',
			header: '',
			cell: fileTypeCell,
			accessor: (row) => row.contentType,
			enableFiltering: false,
			enableGrouping: false,
			enableHiding: false,
			width: 36
		},
		{ id: 'documentNumber', header: 'Document Number', sortable: true, cell: cells.number, enableGrouping: false },
		{ id: 'documentName', header: 'Document Name', sortable: true, cell: cells.name, enableGrouping: false },
		{ id: 'revision', header: 'Revision', cell: cells.revision },
		{ id: 'status', header: 'Status', cell: cells.status },
		{ id: 'discipline', header: 'Discipline' },
		{ id: 'author', header: 'Created By', sortable: true, accessor: (row) => row.author?.name ?? '', cell: authorCell },
		{ id: 'organisation', header: 'Organisation' },
		{ id: 'dateModified', header: 'Date Modified', sortable: true, cell: modifiedCell, enableGrouping: false },
		{ id: 'revisionDate', header: 'Revision Date', sortable: true, cell: revisionDateCell, enableGrouping: false },
		{ id: 'type', header: 'Type', cell: typeCell },
		{ id: 'size', header: 'Size', sortable: true, cell: sizeCell, enableGrouping: false },
		{
			id: 'actions',
			header: '',
			cell: cells.actions,
			enableFiltering: false,
			enableGrouping: false,
			enableHiding: false
		}
	];
}
