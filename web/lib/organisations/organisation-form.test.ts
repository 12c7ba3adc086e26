import { describe, expect, it } from 'vitest';
import {
	BUSINESS_NUMBER_TOO_LONG,
	NAME_TOO_LONG,
	NAME_TOO_SHORT,
	hitPlace,
	joinSearchQuery,
	similarFoundText,
	similarSearchQuery,
	validateOrganisationName
} from './organisation-form';

describe('organisation name form', () => {
	it.each([
		['A', '', { name: NAME_TOO_SHORT }],
		[' A ', '', { name: NAME_TOO_SHORT }],
		['Ac', '', {}],
		['x'.repeat(50), '', {}],
		['x'.repeat(51), '', { name: NAME_TOO_LONG }],
		['Société Générale Ingénierie Bâtiment Nouméa Sàrl É', '', {}],
		['🏗'.repeat(50), '', {}],
		['🏗'.repeat(51), '', { name: NAME_TOO_LONG }],
		['Acme', '1'.repeat(50), {}],
		['Acme', '1'.repeat(51), { businessNumber: BUSINESS_NUMBER_TOO_LONG }]
	])('name %j and business number %j give %j', (name, businessNumber, errors) => {
		expect(validateOrganisationName({ name, businessNumber })).toEqual(errors);
	});
});

describe('organisation searches', () => {
	it('searches for similar organisations with the trimmed name and the normalised number', () => {
		expect(similarSearchQuery({ name: ' Acme ', businessNumber: '12 345-678.901' }).toString()).toBe(
			'name=Acme&businessNumber=12345678901&includeUserOrgs=true'
		);
		expect(similarSearchQuery({ name: 'Acme', businessNumber: ' ' }).toString()).toBe('name=Acme&includeUserOrgs=true');
	});

	it('joins with only the fields given, and not at all without a name', () => {
		expect(joinSearchQuery({ name: ' ', businessNumber: '1', country: 'AU' })).toBeNull();
		expect(joinSearchQuery({ name: 'Acme', businessNumber: '', country: '' })?.toString()).toBe('name=Acme');
		expect(joinSearchQuery({ name: 'Acme', businessNumber: '1 2', country: ' Australia ' })?.toString()).toBe(
			'name=Acme&businessNumber=12&country=Australia'
		);
	});

	it.each([
		[1, 'We found 1 organisation with similar details.'],
		[2, 'We found 2 organisations with similar details.']
	])('%d hit reads %j', (count, text) => {
		expect(similarFoundText(count)).toBe(text);
	});

	it('names the place of a hit', () => {
		expect(hitPlace({ id: 'o', name: 'A', address: { city: 'Perth', state: null, country: 'Australia' } })).toBe(
			'Perth, Australia'
		);
	});
});
