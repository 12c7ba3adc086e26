import { afterEach, describe, expect, it, vi } from 'vitest';
import { api, callService, failureText, loadPageData, sendAction, withQuery, type FailureField } from './client';

type Screen = { items: string[]; total: number };

function answer(status: number, body: unknown) {
	vi.stubGlobal(
		'fetch',
		vi.fn(async () => new Response(JSON.stringify(body), { status }))
	);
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
		[
			'not JSON',
			() =>
				vi.stubGlobal(
					'fetch',
					vi.fn(async () => new Response('<html>'))
				)
		],
		[
			'network failure',
			() =>
				vi.stubGlobal(
					'fetch',
					vi.fn(async () => Promise.reject(new TypeError('offline')))
				)
		]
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

describe('service paths', () => {
	it('encodes each value as one segment and keeps the literal parts', () => {
		expect(api`/project/${'o 1'}/${'p/2'}/documents/${'a#b?c'}/register`).toBe(
			'/api/project/o%201/p%2F2/documents/a%23b%3Fc/register'
		);
		expect(api`/layout`).toBe('/api/layout');
	});

	it.each(['.', '..'])('refuses %j, which would climb the path', (value) => {
		expect(() => api`/documents/${value}/download`).toThrow('Not a path segment');
	});

	it('adds a query, leaving out empty fields', () => {
		expect(withQuery('/api/favorites', { id: 'f 1&2', gone: undefined, none: null, empty: '' })).toBe(
			'/api/favorites?id=f%201%262&empty='
		);
		expect(withQuery('/api/x?a=1', { preview: true })).toBe('/api/x?a=1&preview=true');
		expect(withQuery('/api/x', {})).toBe('/api/x');
	});
});

describe('failure texts', () => {
	const both = { error: 'From error', message: 'From message' };
	it.each<[string, unknown, readonly FailureField[] | undefined, string]>([
		['error first by default', both, undefined, 'From error'],
		['message first when the operation reads it so', both, ['message', 'error'], 'From message'],
		['only error', { message: 'ignored' }, ['error'], 'Fallback'],
		['a blank field is skipped', { error: '  ', message: 'From message' }, undefined, 'From message'],
		['no object', 'plain', undefined, 'Fallback']
	])('%s', (_name, answer, order, expected) => {
		expect(failureText(answer, 'Fallback', order)).toBe(expected);
	});
});

describe('actions and reads', () => {
	afterEach(() => vi.unstubAllGlobals());

	function reply(status: number, text: string) {
		const fetch = vi.fn(async (_path: string, _init: RequestInit) => new Response(text, { status }));
		vi.stubGlobal('fetch', fetch);
		return fetch;
	}

	it('posts an object as JSON and answers the record', async () => {
		const fetch = reply(200, JSON.stringify({ success: true, id: 'n1' }));
		expect(await sendAction(api`/notes`, { body: { text: 'hi' }, fallback: 'F' })).toEqual({
			ok: true,
			status: 200,
			answer: { success: true, id: 'n1' }
		});
		const init = fetch.mock.calls[0]![1];
		expect([init.method, init.body, init.headers]).toEqual([
			'POST',
			'{"text":"hi"}',
			{ 'Content-Type': 'application/json', Accept: 'application/json' }
		]);
	});

	it('sends form data as it is, with no content type of its own', async () => {
		const fetch = reply(200, '{}');
		const form = new FormData();
		await sendAction(api`/upload`, { body: form, fallback: 'F' });
		expect(fetch.mock.calls[0]![1].body).toBe(form);
		expect(fetch.mock.calls[0]![1].headers).toEqual({ Accept: 'application/json' });
	});

	it.each([
		['a refusal in a 200', 200, '{"success":false,"error":"No"}', {}, 'No'],
		['a failed status', 403, '{"message":"Not yours"}', {}, 'Not yours'],
		['a plain-text body, when asked', 400, 'Already a member', { useText: true }, 'Already a member'],
		['a plain-text body otherwise', 400, 'Already a member', {}, 'F'],
		['an answer without success, when the operation confirms', 200, '{}', { confirms: true }, 'F']
	])('%s fails with the text to show', async (_name, status, text, options, message) => {
		reply(status, text);
		expect(await callService(api`/x`, { fallback: 'F', ...options })).toMatchObject({ ok: false, status, message });
	});

	it('gives status 0 and the fallback when the service cannot be reached', async () => {
		vi.spyOn(console, 'warn').mockImplementation(() => undefined);
		vi.stubGlobal(
			'fetch',
			vi.fn(async () => Promise.reject(new TypeError('offline')))
		);
		expect(await sendAction(api`/x`, { fallback: 'F' })).toEqual({ ok: false, status: 0, answer: null, message: 'F' });
	});
});
