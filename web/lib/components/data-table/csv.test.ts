import { describe, expect, it } from 'vitest';
import { csvField, toCsv } from './csv';

describe('CSV export', () => {
	it.each([
		['plain text', 'Level 1', 'Level 1'],
		['a comma', 'Smith, Jones', '"Smith, Jones"'],
		['a double quote', 'The "big" one', '"The ""big"" one"'],
		['a line feed', 'a\nb', '"a\nb"'],
		['a carriage return', 'a\rb', '"a\rb"'],
		['a formula', '=SUM(A1:A2)', "'=SUM(A1:A2)"],
		['a plus', '+61 400', "'+61 400"],
		['a minus in text', '-5 days', "'-5 days"],
		['an at sign', '@cmd', "'@cmd"],
		['a formula with a comma', '=HYPERLINK("x","y")', '"\'=HYPERLINK(""x"",""y"")"'],
		['a negative number', -5, '-5'],
		['a number', 1234.5, '1234.5'],
		['a boolean', true, 'true'],
		['null', null, ''],
		['undefined', undefined, ''],
		['an object as JSON', { a: 1, b: 'x' }, '"{""a"":1,""b"":""x""}"'],
		['a date', new Date('2024-03-01T00:00:00Z'), '2024-03-01T00:00:00.000Z']
	])('%s', (_name, value, expected) => {
		expect(csvField(value)).toBe(expected);
	});

	it('writes a header of column ids and one CRLF-ended line per row', () => {
		const csv = toCsv(
			['name', 'size'],
			[
				['Smith, Jones & Co', 10],
				['line\nbreak', null]
			]
		);
		expect(csv).toBe('name,size\r\n"Smith, Jones & Co",10\r\n"line\nbreak",\r\n');
	});
});
