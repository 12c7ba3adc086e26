import { describe, expect, it } from 'vitest';
import {
	avatarAddress,
	companyInitials,
	companyLogoAddress,
	fullName,
	membershipBadge,
	personForQuery,
	personInitials,
	personMatches
} from './people';

const resolve = (path: string) => `https://svc.test${path}`;

describe('a person as shown', () => {
	it.each([
		[{ firstName: 'Ava', lastName: 'Mitchell' }, 'Ava Mitchell', 'AM'],
		[{ firstName: ' Ava ', lastName: '' }, 'Ava', 'A'],
		[{ firstName: '', lastName: 'Chen' }, 'Chen', 'C'],
		[{ firstName: '', lastName: null }, 'Unknown', 'QU']
	])('%j is %j with initials %j', (person, name, initials) => {
		expect(fullName(person)).toBe(name);
		expect(personInitials(person)).toBe(initials);
	});

	it.each([
		[
			{ avatarStorageKey: 'avatars/u/1.png', avatarUrl: '/api/files/storage/x' },
			'https://svc.test/api/settings/account/profile/avatar/avatars/u/1.png'
		],
		[{ avatarUrl: '/api/files/storage/avatars/u/2.png' }, 'https://svc.test/api/files/storage/avatars/u/2.png'],
		[{ avatarUrl: 'https://cdn.test/a.png' }, 'https://cdn.test/a.png'],
		[{}, null]
	])('the avatar of %j loads from %j', (person, address) => {
		expect(avatarAddress(person, (path) => (path.startsWith('http') ? path : resolve(path)))).toBe(address);
	});

	it.each([
		['pending', 'Pending Org Approval'],
		['unaffiliated', 'Unaffiliated'],
		['active', null],
		[null, null]
	])('a %s membership shows %j', (status, badge) => {
		expect(membershipBadge(status)).toBe(badge);
	});

	it('the Name filter matches name, e-mail and either part, any of several values', () => {
		const grace = { firstName: 'Grace', lastName: 'Okafor', email: 'grace@northgate.test' };
		expect(personMatches(grace, 'ce oka')).toBe(true);
		expect(personMatches(grace, 'NORTHGATE')).toBe(true);
		expect(personMatches(grace, ['liam', 'okafor'])).toBe(true);
		expect(personMatches(grace, ['liam', 'chen'])).toBe(false);
		expect(personMatches(grace, [])).toBe(true);
	});

	it('a userId query finds the membership first, then the account', () => {
		const people = [
			{ id: 'u1', organisationUserId: 'm1' },
			{ id: 'm1', organisationUserId: 'm2' }
		];
		expect(personForQuery(people, 'm1')).toBe(people[0]);
		expect(personForQuery(people, 'u1')).toBe(people[0]);
		expect(personForQuery(people, 'nobody')).toBeUndefined();
	});
});

describe('a company as shown', () => {
	it.each([
		[null, null],
		['Building', null],
		['https://cdn.test/logo.png', 'https://cdn.test/logo.png'],
		[
			'/api/organisations/image/organisations/o/logo.png',
			'https://svc.test/api/organisations/image/organisations/o/logo.png'
		],
		['organisations/o/logo.png', 'https://svc.test/api/organisations/image/organisations/o/logo.png'],
		['o/logo.png', 'https://svc.test/api/organisations/image/o/logo.png']
	])('logo %j loads from %j', (logo, address) => {
		expect(companyLogoAddress(logo, resolve)).toBe(address);
	});

	it('stands in two letters of the name for a missing logo', () => {
		expect(companyInitials('apex Electrical')).toBe('AP');
		expect(companyInitials('')).toBe('');
	});
});
