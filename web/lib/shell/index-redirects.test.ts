import { describe, expect, it } from 'vitest';
import { indexRedirect, PROCUREMENT_HOST_ONLY, type IndexOutcome } from './index-redirects';

const org = { organisationId: 'o1' };
const project = { organisationId: 'o1', projectId: 'p1' };

describe('indexRedirect', () => {
	it.each<[string, object, boolean, IndexOutcome]>([
		['/o1', org, false, { status: 307, location: '/o1/dashboard' }],
		['/o1/', org, false, { status: 307, location: '/o1/dashboard' }],
		['/o1/p1', project, false, { status: 307, location: '/o1/p1/dashboard' }],
		['/settings', {}, false, { status: 302, location: '/settings/account/profile' }],
		['/settings/account', {}, false, { status: 302, location: '/settings/account/profile' }],
		['/o1/p1/contracts', project, false, { status: 302, location: '/o1/p1/contracts/register' }],
		['/o1/p1/directory', project, false, { status: 302, location: '/o1/p1/directory/people' }],
		['/o1/p1/documents', project, false, { status: 302, location: '/o1/p1/documents/register' }],
		['/o1/p1/documents/workflows', project, false, { status: 302, location: '/o1/p1/documents/workflows/register' }],
		['/o1/p1/mail', project, false, { status: 302, location: '/o1/p1/mail/inbox' }],
		['/o1/p1/contracts/c9', project, false, { status: 302, location: '/o1/p1/contracts/c9/progressclaims' }],
		['/o1/p1/procurement', project, true, { status: 302, location: '/o1/p1/procurement/register' }],
		['/o1/p1/procurement', project, false, { status: 403, message: PROCUREMENT_HOST_ONLY }],
		['/o1/p1/contracts/register', project, false, null],
		['/o1/p1/contracts/c9/progressclaims', project, false, null],
		['/o1/dashboard', org, false, null],
		['/settings/tools', {}, false, null]
	])('%s', (path, ids, host, expected) => {
		expect(indexRedirect(path, ids, host)).toEqual(expected);
	});
});
