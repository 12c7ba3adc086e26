import { describe, expect, it } from 'vitest';
import { pageFrame, type PageFrame } from './page-frame';

const verified = { verified: true };
const shell: PageFrame = { kind: 'shell' };
const bare: PageFrame = { kind: 'bare' };

describe('pageFrame', () => {
	it.each([
		['verified user on a project page', verified, '/o1/p1/documents/register', false, shell],
		['no user', null, '/o1/dashboard', false, bare],
		['unverified user', { verified: false }, '/o1/dashboard', false, bare],
		['page with an error', verified, '/o1/dashboard', true, bare],
		['public share page', verified, '/public/abc', false, bare],
		['sign-in sub page', verified, '/auth/verify-email', false, bare],
		['onboarding', verified, '/onboarding/profile', false, bare],
		['a viewer', verified, '/o1/p1/documents/d1/view', false, bare],
		['inline add-org', verified, '/add-org?inline=1', false, bare],
		['plain add-org', verified, '/add-org', false, shell],
		[
			'portal page with more after "-p/"',
			null,
			'/o1/tender-p/pkg1',
			false,
			{ kind: 'sidebar-without-user', context: 'project' }
		],
		[
			'portal page ending in "-p/"',
			null,
			'/o1/tender-p/',
			false,
			{ kind: 'sidebar-without-user', context: 'organisation' }
		]
	] as const)('%s', (_name, user, address, hasError, expected) => {
		expect(pageFrame({ user, url: new URL(address, 'http://x'), hasError })).toEqual(expected);
	});
});
