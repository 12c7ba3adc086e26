import { afterEach, describe, expect, it, vi } from 'vitest';
import { isAppPath } from '$lib/auth/return-to';
import { addFavourite, deleteFavourite, loadFavourites } from './favourites';

describe('favourites', () => {
	afterEach(() => vi.unstubAllGlobals());

	it.each([
		['/o1/p1/documents/register?x=1', true],
		['/', true],
		['//evil.example/x', false],
		['/\\evil.example', false],
		// "Go to Page" follows the shared rule: browsers drop the tab and decode the slashes.
		['/\t/evil.example', false],
		['/%2F%2Fevil.example', false],
		['https://evil.example', false],
		['javascript:alert(1)', false],
		['dashboard', false]
	])('%s is an app path: %s', (url, expected) => {
		expect(isAppPath(url)).toBe(expected);
	});

	it.each([
		['a 500', 500, { success: true, data: [] }],
		['success false', 200, { success: false }],
		['no data', 200, { success: true }]
	])('treats %s as a failed load', async (_name, status, body) => {
		vi.stubGlobal(
			'fetch',
			vi.fn(async () => new Response(JSON.stringify(body), { status }))
		);
		expect(await loadFavourites()).toBeNull();
	});

	it('adds and deletes through the favourites operations', async () => {
		const favourite = { id: 'f1', name: 'Home', url: '/dashboard', description: '' };
		const fetch = vi.fn(async () => new Response(JSON.stringify({ success: true, data: favourite })));
		vi.stubGlobal('fetch', fetch);
		expect(await addFavourite({ name: 'Home', url: '/dashboard', description: '' })).toEqual(favourite);
		expect(await deleteFavourite('f 1')).toBe(true);
		expect(fetch).toHaveBeenLastCalledWith('/api/favorites?id=f%201', expect.objectContaining({ method: 'DELETE' }));
	});
});
