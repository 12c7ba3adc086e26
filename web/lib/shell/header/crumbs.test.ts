import { describe, expect, it } from 'vitest';
import { crumbIcon, headerCrumbs } from './crumbs';
import { toolSettingsMenu } from './tool-settings';

const ids = { organisationId: 'o1', projectId: 'p1' };

describe('headerCrumbs', () => {
	it('puts switcher crumbs for the known organisation and project first', () => {
		expect(headerCrumbs([{ label: 'Register' }], ids, { organisationName: 'Acme', projectName: 'Tower' })).toEqual([
			{ label: 'Acme', href: '/o1', switcher: 'organisation' },
			{ label: 'Tower', href: '/o1/p1', switcher: 'project' },
			{ label: 'Register' }
		]);
	});

	it('leaves out crumbs whose name is unknown', () => {
		expect(headerCrumbs([], ids, { projectName: 'Tower' })).toEqual([
			{ label: 'Tower', href: '/o1/p1', switcher: 'project' }
		]);
		expect(headerCrumbs([], { organisationId: 'o1' }, { projectName: 'Tower' })).toEqual([]);
	});

	it.each([
		['/o1/p1/documents/register', 'documents'],
		['/o1/p1/quality-safety/photos', 'quality-safety'],
		['/o1/user-applications?x=1', 'user-applications'],
		['/o1/p1/unknown', undefined],
		[undefined, undefined]
	])('icon of %s → %s', (href, icon) => {
		expect(crumbIcon(href, ids)).toBe(icon);
	});
});

describe('toolSettingsMenu', () => {
	it.each([
		[
			'/o1/p1/mail/create',
			ids,
			true,
			[
				{ label: 'User Settings', href: '/settings/tools/mail', enabled: true },
				{ label: 'Project Settings', href: '/o1/p1/tools/mail-templates', enabled: true }
			]
		],
		[
			'/o1/p1/documents/register',
			ids,
			false,
			[
				{ label: 'User Settings', href: '/settings/tools/documents', enabled: true },
				{ label: 'Project Settings', href: '/o1/p1/tools/document-templates', enabled: false }
			]
		],
		[
			'/o1/procurement/create',
			{ organisationId: 'o1' },
			true,
			[
				{ label: 'User Settings', href: '/settings/tools/procurement', enabled: true },
				{ label: 'Organisation Settings', href: '/o1/tools/procurement', enabled: true }
			]
		],
		['/o1/p1/mail/inbox', ids, true, null]
	])('%s', (path, routeIds, host, expected) => {
		expect(toolSettingsMenu(path, routeIds, host)).toEqual(expected);
	});
});
