import { describe, expect, it } from 'vitest';
import { contextAddress, contextType, type RouteIds } from './context';

const org: RouteIds = { organisationId: 'o1' };
const project: RouteIds = { organisationId: 'o1', projectId: 'p1' };

describe('contextType', () => {
	it.each([
		['/settings/account/profile', {}, 'settings'],
		['/settings/tools', project, 'settings'],
		['/profile', {}, 'profile'],
		['/dashboard', {}, 'root'],
		['/reports/monthly', org, 'root'],
		['/o1/p1/documents/register', project, 'project'],
		['/o1/dashboard', org, 'organisation'],
		['/add-project', {}, 'root'],
		['/', {}, 'root']
	] as const)('%s → %s', (path, ids, expected) => {
		expect(contextType(path, ids)).toBe(expected);
	});
});

describe('contextAddress', () => {
	it.each([
		['/dashboard', 'project', project, '/o1/p1/dashboard'],
		['/directory', 'organisation', org, '/o1/directory'],
		['/profile/x', 'project', project, '/profile/x'],
		['/settings/tools', 'settings', {}, '/settings/tools'],
		['/dashboard', 'root', org, '/dashboard']
	] as const)('%s in %s → %s', (address, context, ids, expected) => {
		expect(contextAddress(address, context, ids)).toBe(expected);
	});
});
