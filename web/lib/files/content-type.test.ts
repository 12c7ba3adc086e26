import { describe, expect, it } from 'vitest';
import { contentTypeFor } from './content-type';

describe('contentTypeFor', () => {
	it.each([
		['model.IFC', '', 'application/ifc'],
		['a.Pdf', '', 'application/pdf'],
		['a.docx', '', 'application/vnd.openxmlformats-officedocument.wordprocessingml.document'],
		['a.XLSX', '', 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet'],
		['a.pptx', '', 'application/vnd.openxmlformats-officedocument.presentationml.presentation'],
		['a.JPEG', '', 'image/jpeg'],
		['a.svg', '', 'image/svg+xml'],
		['a.rar', '', 'application/x-rar-compressed'],
		['a.dwg', '', 'application/octet-stream'],
		['noextension', '', 'application/octet-stream'],
		['constructor', '', 'application/octet-stream'],
		['a.toString', '', 'application/octet-stream'],
		['a.pdf', 'image/png', 'image/png']
	])('%s with browser type "%s" → %s', (name, browserType, expected) => {
		expect(contentTypeFor(name, browserType)).toBe(expected);
	});
});
