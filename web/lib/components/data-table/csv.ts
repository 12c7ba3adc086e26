const NEEDS_QUOTES = /[",\r\n]/;
// A spreadsheet would run such text as a formula.
const FORMULA_START = /^[=+\-@]/;

/** Text a spreadsheet would run as a formula, made plain by a leading apostrophe. */
export const guardFormula = (text: string): string => (FORMULA_START.test(text) ? `'${text}` : text);

/** One CSV field: text guarded against formulas, quoted and with inner quotes doubled when needed. */
export function csvField(value: unknown): string {
	if (value === null || value === undefined) return '';
	let text: string;
	if (typeof value === 'string') text = guardFormula(value);
	else if (value instanceof Date) text = value.toISOString();
	else text = typeof value === 'object' ? JSON.stringify(value) : String(value);
	return NEEDS_QUOTES.test(text) ? `"${text.replaceAll('"', '""')}"` : text;
}

/** RFC 4180 text: the header line of column ids, then one line per row, lines ended by CRLF. */
export function toCsv(columnIds: string[], rows: Iterable<unknown[]>): string {
	const lines = [columnIds.map(csvField).join(',')];
	for (const row of rows) lines.push(row.map(csvField).join(','));
	return `${lines.join('\r\n')}\r\n`;
}

export const CSV_MIME = 'text/csv;charset=utf-8;';
export const CSV_FILE_NAME = 'table-export.csv';
