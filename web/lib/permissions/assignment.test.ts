import { describe, expect, it } from 'vitest';
import { assignmentInitials, emptyText, groupByOrganisation } from './assignment';

const users = [
	{ id: '1', name: 'Ava Mitchell', email: 'ava@harbourline.test', organisationName: 'Harbourline' },
	{ id: '2', name: 'Grace Okafor', email: 'grace@northgate.test', organisationName: 'Northgate' },
	{ id: '3', name: 'Liam Chen', email: 'liam@harbourline.test', organisationName: 'Harbourline' },
	{ id: '4', name: null, email: null, organisationName: null }
];

describe('the assignment table', () => {
	it('groups by organisation, unknown ones under their own heading', () => {
		expect(groupByOrganisation(users, '').map((group) => [group.name, group.users.map((user) => user.id)])).toEqual([
			['Harbourline', ['1', '3']],
			['Northgate', ['2']],
			['Unknown Organisation', ['4']]
		]);
	});

	it.each([
		['north', ['2']],
		['LIAM@', ['3']],
		['harbourline', ['1', '3']],
		['zz', []]
	])('searching %j finds %j', (search, ids) => {
		expect(groupByOrganisation(users, search).flatMap((group) => group.users.map((user) => user.id))).toEqual(ids);
	});

	it.each([
		['Ava Mitchell', 'AM'],
		['Mary Ann Smith', 'MA'],
		['Cher', 'C'],
		['', 'U'],
		[null, 'U']
	])('%j shows %j', (name, initials) => {
		expect(assignmentInitials(name)).toBe(initials);
	});

	it('words an empty table by search and scope', () => {
		expect(emptyText('x', 'project')).toBe('No users found matching the search criteria.');
		expect(emptyText('', 'project')).toBe('No users found in this project.');
		expect(emptyText('', 'organisation')).toBe('No users found in this organization.');
	});
});
