import { describe, expect, it } from 'vitest';
import { shapeAnnotation, textAnnotation, DEFAULT_SETTINGS, wrapText } from './annotations';
import { drawingNumbers, unknownNumbers } from './drawing-numbers';
import { escapeStep, type EscapeState } from './escape';
import { canOverlay, layerColour } from './overlay';
import { cellText, columnTitles, sheetBanner } from './sheet';
import { viewerKind } from './viewed';

const idle: EscapeState = { editing: false, drawing: false, selectingBox: false, selected: 0, tool: 'select' };

describe('escape', () => {
	it.each<[Partial<EscapeState>, ReturnType<typeof escapeStep>]>([
		[{ editing: true, drawing: true, selected: 2, tool: 'text' }, 'editor'],
		[{ drawing: true, selectingBox: true, selected: 1, tool: 'rectangle' }, 'drawing'],
		[{ selectingBox: true, selected: 1, tool: 'box-select' }, 'selection-box'],
		[{ selected: 1, tool: 'arrow' }, 'selection'],
		[{ tool: 'circle' }, 'tool'],
		[{}, null]
	])('with %o cancels %s first', (state, step) => {
		expect(escapeStep({ ...idle, ...state })).toBe(step);
	});
});

describe('drawing numbers', () => {
	it.each([
		['See A-101 and S.205.1 for the beam', ['A-101', 'S.205.1']],
		['AR12 with ABC-1234.56', ['AR12', 'ABC-1234.56']],
		['near misses: a-101, A-1, ABCD-101, A-12345, XA-101x, 1A-101', []]
	])('%s', (text, numbers) => {
		expect(drawingNumbers(text).map((match) => match.number)).toEqual(numbers);
	});

	it('asks only about numbers not yet known, once each', () => {
		const known = new Map<string, string | null>([
			['A-101', 'doc-1'],
			['S-205', null]
		]);
		expect(unknownNumbers(['A-101 to S-205', 'M-301, M-301 and E-401'], known)).toEqual(['M-301', 'E-401']);
	});
});

describe('overlay colours', () => {
	it.each([
		[0, '#0000FF'],
		[1, '#00FF00'],
		[6, '#8800FF'],
		[7, '#0000FF']
	])('the layer added after %i others is %s', (count, colour) => {
		expect(layerColour(count)).toBe(colour);
	});

	it('after a removal the next layer takes the colour of the count left', () => {
		const layers = [layerColour(0), layerColour(1), layerColour(2)];
		layers.splice(1, 1);
		expect([...layers, layerColour(layers.length)]).toEqual(['#0000FF', '#FFFF00', '#FFFF00']);
	});

	it.each([
		[1, true],
		[2, false],
		[null, false]
	])('a PDF of %s pages can be overlaid: %s', (pages, allowed) => expect(canOverlay(pages)).toBe(allowed));
});

describe('spreadsheet preview', () => {
	it.each([
		[12000, 5, 'Large dataset: Showing first 5,000 rows of 12,000 for performance.'],
		[300, 80, 'Large dataset: Showing first 300 rows, 50 columns of 80 for performance.'],
		[6000, 51, 'Large dataset: Showing first 5,000 rows of 6,000, 50 columns of 51 for performance.'],
		[5000, 50, null]
	])('%i rows and %i columns: %s', (rows, columns, banner) => {
		expect(sheetBanner(rows, columns)).toBe(banner);
	});

	it.each([
		[{ t: 'b', v: true }, 'TRUE'],
		[{ t: 'b', v: false, w: 'no' }, 'FALSE'],
		[{ t: 'n', v: 3.5, w: '3.50' }, '3.50'],
		[{ t: 'n', v: 0.25, z: '0%' }, 'fmt:0%:0.25'],
		[{ t: 'd', v: 45000 }, '15/03/2023'],
		[{ t: 'd', v: new Date(Date.UTC(2024, 0, 31)) }, '31/01/2024'],
		[{ t: 's', v: 'Pump' }, 'Pump'],
		[undefined, '']
	] as const)('the cell %o shows %s', (cell, text) => {
		expect(cellText(cell as never, (format, value) => `fmt:${format}:${value}`)).toBe(text);
	});

	it('names blank column titles by their place', () => {
		expect(columnTitles(['Tag', ' ', ''])).toEqual(['Tag', 'Column 2', 'Column 3']);
	});
});

describe('created annotations', () => {
	it('a shape keeps its tool settings, with the fill opacity as a fraction', () => {
		const made = shapeAnnotation(
			'arrow',
			{ ...DEFAULT_SETTINGS.arrow, fillOpacity: 40 },
			{ x: 0.1, y: 0.1, width: -0.2, height: 0.3 },
			'doc',
			2
		);
		expect(made).toMatchObject({ annotationType: 'arrow', color: '#96CEB4', pageNumber: 2 });
		expect(made.annotationData).toMatchObject({ width: -0.2, fillOpacity: 0.4, endArrow: true, startArrow: false });
	});

	it('text gets at least a 0.2 × 0.05 box; notes are yellow', () => {
		const text = textAnnotation('text', DEFAULT_SETTINGS.text, { x: 0.5, y: 0.5, width: 0, height: 0 }, 'Hi', 'doc', 1);
		expect(text.annotationData).toMatchObject({
			width: 0.2,
			height: 0.05,
			fontSize: 14,
			fontFamily: 'Arial, sans-serif'
		});
		expect(text.color).toBe('#000000');
		const note = textAnnotation('note', DEFAULT_SETTINGS.text, { x: 0, y: 0, width: 0.4, height: 0.3 }, 'Hi', 'doc', 1);
		expect([note.color, note.annotationData.fillColor, note.annotationData.width]).toEqual(['#FFFFC0', '#FFFFC0', 0.4]);
	});

	it('wraps at word boundaries and keeps a long word whole', () => {
		expect(wrapText('check the riser clearance\nunbreakableword', 10, (line) => line.length)).toEqual([
			'check the',
			'riser',
			'clearance',
			'unbreakableword'
		]);
	});
});

describe('viewer kinds', () => {
	it.each([
		['plan.PDF', 'application/octet-stream', 'pdf'],
		['model.ifc', '', 'ifc'],
		['photo.webp', 'image/webp', 'image'],
		['schedule.csv', 'text/csv', 'spreadsheet'],
		['export', 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet', 'spreadsheet'],
		['notes.docx', 'application/msword', 'other']
	])('%s (%s) shows as %s', (name, type, kind) => expect(viewerKind(name, type)).toBe(kind));
});
