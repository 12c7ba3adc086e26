import { describe, expect, it } from 'vitest';
import type { DocumentRecord } from '$lib/api/documents';
import { filterTiles, groupTiles } from './tiles';

const row = (fields: Partial<DocumentRecord>) =>
	({
		id: fields.documentNumber ?? 'x',
		documentNumber: '',
		documentName: '',
		fileName: '',
		status: null,
		discipline: null,
		size: 0,
		...fields
	}) as DocumentRecord;

const rows = [
	row({
		documentNumber: 'ST-101',
		documentName: 'Footings',
		fileName: 'st101.pdf',
		discipline: 'Structural',
		status: 'Approved',
		size: 10
	}),
	row({
		documentNumber: 'AR-101',
		documentName: 'Site plan',
		fileName: 'site.pdf',
		discipline: 'Architecture',
		status: 'For Review',
		size: 500
	}),
	row({
		documentNumber: 'AR-102',
		documentName: 'Roof',
		fileName: 'ROOF.dwg',
		discipline: null,
		status: 'Approved',
		size: 20
	})
];

describe('tile search and filters', () => {
	it.each([
		['roof', ['AR-102']],
		['ar-1', ['AR-101', 'AR-102']],
		['SITE', ['AR-101']],
		['', ['ST-101', 'AR-101', 'AR-102']]
	])('search %j', (search, numbers) => {
		expect(filterTiles(rows, search, {}).map((tile) => tile.documentNumber)).toEqual(numbers);
	});

	it('applies value sets and numeric ranges together with the search', () => {
		expect(filterTiles(rows, '', { status: ['Approved'], size: [0, 15] }).map((tile) => tile.documentNumber)).toEqual([
			'ST-101'
		]);
	});
});

describe('groupTiles', () => {
	it('orders groups by value and gathers empty values under No Value', () => {
		expect(groupTiles(rows, 'discipline').map((group) => [group.value, group.rows.length])).toEqual([
			['Architecture', 1],
			['No Value', 1],
			['Structural', 1]
		]);
	});
});
