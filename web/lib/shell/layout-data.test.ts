import { afterEach, describe, expect, it, vi } from 'vitest';
import { loadOrganisationLayout, loadProjectLayout, loadRootLayout } from './layout-data';

function answer(status: number, body: unknown) {
	const fetch = vi.fn(async () => new Response(JSON.stringify(body), { status }));
	vi.stubGlobal('fetch', fetch);
	return fetch;
}

const url = (address: string) => new URL(address, 'http://x');
const header = { organisations: [{ id: 'o1', name: 'Acme', logo: null }], projects: [], userActiveOrganisation: null };
const user = { id: 'u1', firstName: 'A', lastName: 'B', email: 'a@b', organisationId: 'o1', verified: true };

describe('loadRootLayout', () => {
	afterEach(() => vi.unstubAllGlobals());

	it('takes id, user and header from a successful answer', async () => {
		const fetch = answer(200, { success: true, id: 'u1', user, header });
		expect(await loadRootLayout(url('/dashboard'))).toEqual({ data: { id: 'u1', user, header } });
		expect(fetch).toHaveBeenCalledWith(
			'/api/layout',
			expect.objectContaining({ headers: { Accept: 'application/json' } })
		);
	});

	it('does not ask when the data already holds the organisations', async () => {
		const fetch = answer(200, {});
		const current = { header };
		expect(await loadRootLayout(url('/dashboard'), current)).toEqual({ data: current });
		expect(fetch).not.toHaveBeenCalled();
	});

	it.each([
		['/o1/p1/documents/register?x=1', { redirect: '/auth?returnTo=%2Fo1%2Fp1%2Fdocuments%2Fregister%3Fx%3D1' }],
		['/onboarding', { data: { id: 'old' } }]
	])('a 401 on %s → %o', async (address, expected) => {
		answer(401, { success: false });
		expect(await loadRootLayout(url(address), { id: 'old' })).toEqual(expected);
	});

	it.each([
		['a 500', () => answer(500, {})],
		['success without a header', () => answer(200, { success: true, id: 'new' })],
		[
			'a network failure',
			() =>
				vi.stubGlobal(
					'fetch',
					vi.fn(async () => Promise.reject(new TypeError('offline')))
				)
		]
	])('keeps the old data on %s', async (_name, arrange) => {
		arrange();
		expect(await loadRootLayout(url('/dashboard'), { id: 'old' })).toEqual({ data: { id: 'old' } });
	});
});

describe('organisation and project layouts', () => {
	afterEach(() => vi.unstubAllGlobals());

	it('copies filled fields and present flags, keeping old values for empty ones', async () => {
		const fetch = answer(200, {
			success: true,
			organisation: { id: 'o1', name: 'Acme', logo: null },
			projects: [],
			users: null,
			orgPermissions: {},
			isUsersPrimaryOrganisation: false,
			pendingApplicationsCount: 0,
			extra: 'ignored'
		});
		const data = await loadOrganisationLayout('o 1', { users: ['kept'] });
		expect(fetch).toHaveBeenCalledWith('/api/organisation/o%201/layout', expect.anything());
		expect(data).toEqual({
			organisation: { id: 'o1', name: 'Acme', logo: null },
			projects: [],
			users: ['kept'],
			orgPermissions: {},
			isUsersPrimaryOrganisation: false,
			pendingApplicationsCount: 0
		});
	});

	it('keeps an empty project permission map so that every module is hidden', async () => {
		answer(200, {
			success: true,
			project: { id: 'p1', name: 'Tower' },
			projectPermissions: {},
			isHostOrganisation: true
		});
		expect(await loadProjectLayout('o1', 'p1')).toEqual({
			project: { id: 'p1', name: 'Tower' },
			projectPermissions: {},
			isHostOrganisation: true
		});
	});

	it('does not ask when the project data is already there, and keeps it on failure', async () => {
		const fetch = answer(500, {});
		const current = { project: { id: 'p1', name: 'T' }, projectPermissions: {} };
		expect(await loadProjectLayout('o1', 'p1', current)).toBe(current);
		expect(fetch).not.toHaveBeenCalled();
		expect(await loadProjectLayout('o1', 'p1', { isHostOrganisation: false })).toEqual({ isHostOrganisation: false });
	});
});
