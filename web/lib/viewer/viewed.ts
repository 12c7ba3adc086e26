import type { FileRecord } from '$lib/api/files';
import { fileExtension } from '$lib/files/storage-key';

/** A document as the viewer takes it; its addresses follow the file-address rule. */
export interface ViewedDocument extends FileRecord {
	fileName: string;
	contentType: string;
	contentLength?: number | null;
	projectId?: string | null;
	isTenderFile?: boolean;
}

export type ViewerKind = 'pdf' | 'ifc' | 'image' | 'spreadsheet' | 'other';

const IMAGES = new Set(['jpg', 'jpeg', 'png', 'gif', 'webp']);
const SHEETS = new Set(['xlsx', 'xls', 'csv']);
const SHEET_TYPES = new Set([
	'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
	'application/vnd.ms-excel',
	'text/csv'
]);

/** How a file is shown, by its name (and, for spreadsheets, its content type too). */
export function viewerKind(fileName: string, contentType: string | null | undefined): ViewerKind {
	const extension = fileExtension(fileName).toLowerCase();
	if (extension === 'pdf') return 'pdf';
	if (extension === 'ifc') return 'ifc';
	if (IMAGES.has(extension)) return 'image';
	if (SHEETS.has(extension) || SHEET_TYPES.has((contentType ?? '').toLowerCase().split(';')[0]!.trim()))
		return 'spreadsheet';
	return 'other';
}
