/** The spreadsheet preview's rules: what a cell shows, the column titles and the size caps. */
export const MAX_ROWS = 5000;
export const MAX_COLUMNS = 50;

const thousands = (n: number) => n.toLocaleString('en-US');

/** The banner over a cut sheet, or null when everything is shown. */
export function sheetBanner(totalRows: number, totalColumns: number): string | null {
	const rowsCut = totalRows > MAX_ROWS;
	const columnsCut = totalColumns > MAX_COLUMNS;
	if (!rowsCut && !columnsCut) return null;
	const rows = rowsCut ? `${thousands(MAX_ROWS)} rows of ${thousands(totalRows)}` : `${thousands(totalRows)} rows`;
	const columns = columnsCut ? `, ${MAX_COLUMNS} columns of ${thousands(totalColumns)}` : '';
	return `Large dataset: Showing first ${rows}${columns} for performance.`;
}

/** The first row gives the titles; a blank one becomes "Column {n}". */
export const columnTitles = (first: readonly string[]): string[] =>
	first.map((title, index) => (title.trim() ? title : `Column ${index + 1}`));

/** A cell as the sheet library reads it: type, raw value, formatted text, number format. */
export interface SheetCell {
	t: 'n' | 's' | 'b' | 'd' | 'e' | 'z';
	v?: unknown;
	w?: string;
	z?: string | number;
}

const DAY_MS = 86_400_000;
/** Day 0 of the 1900 date system as spreadsheets count it (1899-12-30, past the 1900 leap-year slip). */
const EPOCH_1900 = Date.UTC(1899, 11, 30);

const enGB = (date: Date) => date.toLocaleDateString('en-GB', { timeZone: 'UTC' });

export function cellText(
	cell: SheetCell | undefined,
	formatNumber?: (format: string | number, value: number) => string
): string {
	if (!cell || cell.v === undefined || cell.v === null) return cell?.w ?? '';
	if (cell.t === 'b') return cell.v ? 'TRUE' : 'FALSE';
	if (cell.t === 'd') {
		if (cell.v instanceof Date) return enGB(cell.v);
		if (typeof cell.v === 'number' && cell.v > 1) return enGB(new Date(EPOCH_1900 + cell.v * DAY_MS));
		return cell.w ?? String(cell.v);
	}
	if (cell.w !== undefined) return cell.w;
	if (cell.t === 'n' && typeof cell.v === 'number' && cell.z !== undefined && formatNumber) {
		try {
			return formatNumber(cell.z, cell.v);
		} catch {
			return String(cell.v);
		}
	}
	return String(cell.v);
}
