import { describe, expect, it } from 'vitest';
import { navigationGroups, showsBadge, type NavigationInput } from './navigation';

function outline(input: Partial<NavigationInput> & Pick<NavigationInput, 'context'>) {
	const groups = navigationGroups({ permissions: undefined, host: true, primary: true, ...input });
	return groups.map((group) => [group.title, group.items.map((item) => item.title)]);
}

function item(input: Partial<NavigationInput> & Pick<NavigationInput, 'context'>, title: string) {
	const groups = navigationGroups({ permissions: undefined, host: true, primary: true, ...input });
	return groups.flatMap((group) => group.items).find((entry) => entry.title === title);
}

describe('project navigation', () => {
	it('shows every module when the permission map is absent', () => {
		expect(outline({ context: 'project' })).toEqual([
			['Dashboard', ['Project Dashboard']],
			['Project Tools', ['Directory', 'Mail', 'AI Chat', 'Documents', 'Quality & Safety', 'Procurement', 'Contracts']],
			['Project Settings', ['Settings', 'Tools', 'Permissions']]
		]);
	});

	it('hides every module but the photos every project person keeps for an empty permission map', () => {
		expect(outline({ context: 'project', permissions: {} })).toEqual([
			['Dashboard', ['Project Dashboard']],
			['Project Tools', ['Quality & Safety']]
		]);
	});

	it('shows only the categories the user holds keys in', () => {
		const permissions = { documents: ['can_view'], mail: [], procurement: ['can_view'], settings: ['x'] };
		expect(outline({ context: 'project', permissions, host: false })).toEqual([
			['Dashboard', ['Project Dashboard']],
			['Project Tools', ['Documents', 'Quality & Safety']]
		]);
	});

	it.each([
		['no contract keys', { contracts: ['can_view_contracts'] }, ['All Contracts'], false],
		['create key', { contracts: ['can_create_contracts'] }, ['All Contracts'], true],
		[
			'every key',
			{ contracts: ['can_create_contracts', 'can_manage_budget', 'can_approve_progress_claims'] },
			['All Contracts', 'Budget', 'Workflows'],
			true
		]
	])('contracts sub-items with %s', (_name, permissions, titles, canCreate) => {
		const contracts = item({ context: 'project', permissions, pendingApprovalsCount: 2 }, 'Contracts')!;
		expect(contracts.items!.map((sub) => sub.title)).toEqual(titles);
		expect(contracts.items![0]!.action).toEqual(canCreate ? { href: '/contracts/create' } : undefined);
		const workflows = contracts.items!.find((sub) => sub.title === 'Workflows');
		if (workflows) expect(workflows.badge).toBe(2);
	});

	it.each([
		['without a map', undefined, true],
		['with the add key', { directory: ['can_view_directory', 'can_add_people'] }, true],
		['without it', { directory: ['can_view_directory', 'can_remove_people'] }, false]
	])('the People "+" opens the add page %s: %s', (_name, permissions, offered) => {
		const people = item({ context: 'project', permissions }, 'Directory')!.items![0]!;
		expect(people.action).toEqual(offered ? { href: '/directory/people/add' } : undefined);
	});
});

describe('organisation navigation', () => {
	it('lists tools and settings for the primary host organisation with access', () => {
		expect(outline({ context: 'organisation', organisationAccess: true })).toEqual([
			['Dashboard', ['Organisation Dashboard']],
			['Organisation Tools', ['Directory', 'Documents', 'Tenders']],
			['Organisation Settings', ['Settings', 'Tools', 'Permissions', 'User Applications']]
		]);
	});

	it('drops the settings group outside the primary organisation and "Tools" outside a host', () => {
		expect(outline({ context: 'organisation', primary: false }).map(([title]) => title)).not.toContain(
			'Organisation Settings'
		);
		expect(outline({ context: 'organisation', host: false })).toContainEqual([
			'Organisation Settings',
			['Settings', 'Permissions', 'User Applications']
		]);
	});

	it('opens the add-person dialog from the directory, for those who may add people', () => {
		expect(item({ context: 'organisation' }, 'Directory')!.items![0]!.action).toEqual({ dialog: 'add-person' });
		const viewer = { context: 'organisation' as const, permissions: { directory: ['can_view_org_directory'] } };
		expect(item(viewer, 'Directory')!.items![0]!.action).toBeUndefined();
	});

	it.each([
		[0, false],
		[undefined, false],
		[3, true]
	])('pending applications %s → badge shown: %s', (count, shown) => {
		const entry = item({ context: 'organisation', pendingApplicationsCount: count }, 'User Applications')!;
		expect(showsBadge(entry.badge)).toBe(shown);
	});
});

describe('other contexts', () => {
	it.each([
		['root', [['Dashboard', ['My Dashboard']]]],
		['profile', []],
		[
			'settings',
			[
				['Account', ['Profile', 'Preferences', 'Security & Access']],
				['Settings', ['Tools']]
			]
		]
	] as const)('%s', (context, expected) => {
		expect(outline({ context, permissions: {} })).toEqual(expected);
	});
});
