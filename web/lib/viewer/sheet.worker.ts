/// <reference lib="webworker" />
// Parses a spreadsheet off the main thread and answers the capped grid of one sheet.
import { read, SSF, utils, type WorkSheet } from '@e965/xlsx';
import { cellText, columnTitles, MAX_COLUMNS, MAX_ROWS, type SheetCell } from './sheet';

export type SheetRequest = { bytes: ArrayBuffer; sheet?: string };
export type SheetAnswer =
	| {
			ok: true;
			sheetNames: string[];
			sheet: string;
			titles: string[];
			rows: string[][];
			totalRows: number;
			totalColumns: number;
	  }
	| { ok: false; reason: 'book' | 'missing' | 'sheet'; sheet?: string };

function grid(sheet: WorkSheet) {
	if (!sheet['!ref']) return { titles: [], rows: [], totalRows: 0, totalColumns: 0 };
	const range = utils.decode_range(sheet['!ref']);
	const totalColumns = range.e.c - range.s.c + 1;
	const totalRows = range.e.r - range.s.r;
	const columns = Math.min(totalColumns, MAX_COLUMNS);
	const lastRow = Math.min(range.e.r, range.s.r + MAX_ROWS);
	const text = (r: number, c: number) =>
		cellText(sheet[utils.encode_cell({ r, c: range.s.c + c })] as SheetCell | undefined, (format, value) =>
			SSF.format(format, value)
		);
	const titles = columnTitles(Array.from({ length: columns }, (_, c) => text(range.s.r, c)));
	const rows: string[][] = [];
	for (let r = range.s.r + 1; r <= lastRow; r++) rows.push(Array.from({ length: columns }, (_, c) => text(r, c)));
	return { titles, rows, totalRows, totalColumns };
}

self.onmessage = (event: MessageEvent<SheetRequest>) => {
	let answer: SheetAnswer;
	try {
		const book = read(event.data.bytes, { type: 'array', dense: false });
		const name = event.data.sheet ?? book.SheetNames[0] ?? '';
		const sheet = book.Sheets[name];
		if (!sheet) answer = { ok: false, reason: 'missing', sheet: name };
		else {
			try {
				answer = { ok: true, sheetNames: book.SheetNames, sheet: name, ...grid(sheet) };
			} catch {
				answer = { ok: false, reason: 'sheet', sheet: name };
			}
		}
	} catch {
		answer = { ok: false, reason: 'book' };
	}
	self.postMessage(answer);
};
