import { describe, expect, it } from 'vitest';
import { hasCategory, hasKey, isHost, isPrimary } from './permissions';

const map = { contracts: ['can_create_contracts'], mail: [] };

describe('permission tests', () => {
	it.each([
		['absent map', undefined, 'documents', true],
		['empty map', {}, 'documents', false],
		['category with keys', map, 'contracts', true],
		['category with an empty list', map, 'mail', false],
		['category not listed', map, 'documents', false]
	])('has-category: %s', (_name, permissions, category, expected) => {
		expect(hasCategory(permissions, category)).toBe(expected);
	});

	it.each([
		['absent map', undefined, 'contracts', 'can_manage_budget', true],
		['empty map', {}, 'contracts', 'can_create_contracts', false],
		['key held', map, 'contracts', 'can_create_contracts', true],
		['key not held', map, 'contracts', 'can_manage_budget', false],
		['category not listed', map, 'documents', 'can_upload', false]
	])('has-key: %s', (_name, permissions, category, key, expected) => {
		expect(hasKey(permissions, category, key)).toBe(expected);
	});

	it.each([
		[{}, true],
		[{ isHostOrganisation: false }, false],
		[{ isHostAccountType: true, isHostOrganisation: false }, true],
		[{ isHostAccountType: false, isHostOrganisation: true }, false]
	])('host %o → %s', (layout, expected) => {
		expect(isHost(layout)).toBe(expected);
	});

	it.each([
		[
			{
				context: 'organisation',
				isUsersPrimaryOrganisation: false,
				userOrganisationId: 'o1',
				routeOrganisationId: 'o1'
			},
			false
		],
		[{ context: 'root', userOrganisationId: 'o1', routeOrganisationId: 'o2' }, true],
		[{ context: 'organisation', routeOrganisationId: 'o2' }, true],
		[{ context: 'organisation', userOrganisationId: 'o1', routeOrganisationId: 'o2' }, false],
		[{ context: 'project', userOrganisationId: 'o2', routeOrganisationId: 'o2' }, true]
	] as const)('primary %o → %s', (input, expected) => {
		expect(isPrimary(input)).toBe(expected);
	});
});
