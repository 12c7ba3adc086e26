/** The tile view's own search, filters and grouping over the register's rows. */
import { cellMatcher, cellText, filterKind, type FilterKind } from '$lib/components/data-table/filters';
import type { FilterValue } from '$lib/components/data-table';
import type { DocumentRecord } from '$lib/api/documents';

export interface TileColumn {
	id: keyof DocumentRecord | 'author';
	label: string;
	kind: FilterKind;
}

const value = (row: DocumentRecord, id: TileColumn['id']): unknown =>
	id === 'author' ? (row.author?.name ?? '') : row[id];

const column = (id: TileColumn['id'], label: string, sample: unknown = ''): TileColumn => ({
	id,
	label,
	kind: filterKind(id, sample)
});

/** The columns tiles filter and group by, as the list names them. */
export const TILE_COLUMNS: TileColumn[] = [
	column('documentNumber', 'Document Number'),
	column('revision', 'Revision'),
	column('status', 'Status'),
	column('discipline', 'Discipline'),
	column('author', 'Created By'),
	column('organisation', 'Organisation'),
	column('dateModified', 'Date Modified'),
	column('revisionDate', 'Revision Date'),
	column('type', 'Type'),
	column('size', 'Size', 0)
];

export function columnValue(row: DocumentRecord, id: string): unknown {
	return value(row, id as TileColumn['id']);
}

/** Search by file name, title or number, any case; then every filter. */
export function filterTiles(
	rows: DocumentRecord[],
	search: string,
	filters: Record<string, FilterValue>
): DocumentRecord[] {
	const wanted = search.trim().toLowerCase();
	const tests = Object.entries(filters).map(([id, filter]) => ({ id, matches: cellMatcher(filter) }));
	return rows.filter(
		(row) =>
			(wanted === '' ||
				[row.fileName, row.documentName, row.documentNumber].some((text) =>
					(text ?? '').toLowerCase().includes(wanted)
				)) &&
			tests.every((test) => test.matches(columnValue(row, test.id)))
	);
}

export interface TileGroup {
	value: string;
	rows: DocumentRecord[];
}

/** Groups in ascending order of their value's text; empty values form "No Value". */
export function groupTiles(rows: DocumentRecord[], id: string): TileGroup[] {
	const groups = new Map<string, DocumentRecord[]>();
	for (const row of rows) {
		const key = cellText(columnValue(row, id)) || 'No Value';
		groups.set(key, [...(groups.get(key) ?? []), row]);
	}
	return [...groups.entries()]
		.sort(([a], [b]) => a.localeCompare(b))
		.map(([group, members]) => ({ value: group, rows: members }));
}
