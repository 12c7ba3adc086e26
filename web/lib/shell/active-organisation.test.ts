import { afterEach, describe, expect, it, vi } from 'vitest';
import { SWITCH_FAILED } from '$lib/api/shell';
import { setActiveOrganisation } from './active-organisation';

describe('setActiveOrganisation', () => {
	afterEach(() => vi.unstubAllGlobals());

	it.each([
		[
			'the answer fills the gaps',
			200,
			{ organisationName: 'From answer' },
			undefined,
			{
				ok: true,
				message: 'Setting active organisation...',
				organisationId: 'o2',
				organisationName: 'From answer'
			}
		],
		[
			'the listed name wins',
			200,
			{ message: 'Switched', organisationId: 'o2x', organisationName: 'Answer' },
			'Listed',
			{
				ok: true,
				message: 'Switched',
				organisationId: 'o2x',
				organisationName: 'Listed'
			}
		],
		['a refusal shows its error', 403, { error: 'Not a member' }, 'Listed', { ok: false, error: 'Not a member' }],
		['a refusal without text', 500, {}, 'Listed', { ok: false, error: SWITCH_FAILED }]
	])('%s', async (_name, status, body, name, expected) => {
		const fetch = vi.fn(async () => new Response(JSON.stringify(body), { status }));
		vi.stubGlobal('fetch', fetch);
		expect(await setActiveOrganisation('o2', name)).toEqual(expected);
		expect(fetch).toHaveBeenCalledWith(
			'/api/settings/profile/organisation/set-active',
			expect.objectContaining({ body: '{"organisationId":"o2"}' })
		);
	});

	it('turns a network failure into the fixed text', async () => {
		vi.stubGlobal(
			'fetch',
			vi.fn(async () => Promise.reject(new TypeError('offline')))
		);
		expect(await setActiveOrganisation('o2', undefined)).toEqual({ ok: false, error: SWITCH_FAILED });
	});
});
