import { describe, expect, it } from 'vitest';
import { fileNameFromContentDisposition, saveName } from './save-name';

describe('Content-Disposition file name', () => {
	it.each([
		['attachment; filename="Project A.zip"', 'Project A.zip'],
		['attachment; filename=plain.zip', 'plain.zip'],
		['attachment; filename="a \\"quoted\\" name.zip"', 'a _quoted_ name.zip'],
		['attachment; filename*=UTF-8\'\'Pl%C3%A4ne%20A.zip; filename="fallback.zip"', 'Pläne A.zip'],
		['attachment; filename*=latin-9\'\'x.zip; filename="fallback.zip"', 'fallback.zip'],
		['attachment; filename="../../etc/passwd"', 'passwd'],
		['attachment; filename="C:\\\\Users\\\\x\\\\evil.exe"', 'evil.exe'],
		['attachment; filename=".bashrc"', 'bashrc'],
		['attachment; filename="..."', 'documents.zip'],
		['attachment; filename="a\u0007b.zip"', 'a_b.zip'],
		['attachment', 'documents.zip'],
		['', 'documents.zip'],
		[null, 'documents.zip']
	])('%s → %s', (header, expected) => {
		expect(fileNameFromContentDisposition(header, 'documents.zip')).toBe(expected);
	});

	it('names a record without a name "download"', () => {
		expect(saveName(null)).toBe('download');
		expect(saveName('  ')).toBe('download');
		expect(saveName('Plan: rev A?.pdf')).toBe('Plan_ rev A_.pdf');
	});
});
