import { describe, expect, it } from 'vitest';
import { inlineKind } from './preview';

describe('how a file is shown inline', () => {
	it.each([
		['plan.pdf', 'application/octet-stream', 'pdf'],
		['photo.JPG', '', 'picture'],
		['notes.txt', 'text/plain', 'text'],
		['register.csv', 'text/csv', 'text'],
		['page.html', 'text/html', 'text'],
		['model.ifc', 'application/ifc', null],
		['contract.docx', '', null]
	])('%s (%s) → %s', (name, type, kind) => {
		expect(inlineKind(name, type)).toBe(kind);
	});
});
