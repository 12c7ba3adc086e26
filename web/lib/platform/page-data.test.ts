import { afterEach, describe, expect, it, vi } from 'vitest';
import { loadPageData } from './page-data';

type Screen = { items: string[]; total: number };

function answer(status: number, body: unknown) {
	vi.stubGlobal('fetch', vi.fn(async () => new Response(JSON.stringify(body), { status })));
}

describe('loadPageData', () => {
	afterEach(() => vi.unstubAllGlobals());

	it('asks for JSON and returns the screen fields without success', async () => {
		answer(200, { success: true, items: ['a'], total: 1 });
		expect(await loadPageData<Screen>({ path: '/api/x' })).toEqual({ items: ['a'], total: 1 });
		expect(fetch).toHaveBeenCalledWith('/api/x', expect.objectContaining({ headers: { Accept: 'application/json' } }));
	});

	it('takes only the listed fields, each falling back to the current value', async () => {
		answer(200, { success: true, items: ['b'], extra: 1 });
		expect(await loadPageData<Screen>({ path: '/api/x', current: { total: 7 }, fields: ['items', 'total'] })).toEqual({
			items: ['b'],
			total: 7
		});
	});

	it.each([
		['401', () => answer(401, { success: false })],
		['success false', () => answer(200, { success: false, error: 'no' })],
		['not JSON', () => vi.stubGlobal('fetch', vi.fn(async () => new Response('<html>')))],
		['network failure', () => vi.stubGlobal('fetch', vi.fn(async () => Promise.reject(new TypeError('offline'))))]
	])('keeps the data it had on %s', async (_name, arrange) => {
		arrange();
		const current = { total: 3 };
		expect(await loadPageData<Screen>({ path: '/api/x', current })).toEqual(current);
	});

	it('does not ask when the needed data is already there', async () => {
		answer(200, { success: true, items: [] });
		await loadPageData<Screen>({ path: '/api/x', current: { items: ['kept'] }, needs: ['items'] });
		expect(fetch).not.toHaveBeenCalled();
	});
});
