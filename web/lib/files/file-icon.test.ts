import { describe, expect, it } from 'vitest';
import { fileIconKind } from './file-icon';

describe('fileIconKind', () => {
	it.each([
		['a.PDF', '', 'pdf'],
		['budget.xlsm', '', 'spreadsheet'],
		['a.csv', 'application/pdf', 'spreadsheet'],
		['letter.doc', '', 'word'],
		['deck.ppt', '', 'presentation'],
		['photo.bmp', '', 'image'],
		['tower.ifc', '', 'model'],
		['noext', 'application/vnd.ms-excel', 'spreadsheet'],
		['noext', 'application/msword', 'word'],
		['noext', 'image/heic', 'image'],
		['noext', 'application/x-ifc', 'model'],
		['a.dwg', 'application/octet-stream', 'generic'],
		[null, null, 'generic']
	])('%s (%s) → %s', (name, type, kind) => {
		expect(fileIconKind(name, type)).toBe(kind);
	});
});
