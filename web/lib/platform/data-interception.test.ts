import { describe, expect, it, vi } from 'vitest';
import { interceptServerDataRequests, isServerDataRequest } from './data-interception';

describe('server data interception', () => {
	it.each([
		['/dashboard/__data.json', true],
		['/dashboard/__data.json?x-sveltekit-invalidated=01', true],
		['https://x/__data.jsonp', false],
		['/api/layout', false]
	])('%s → %s', (address, expected) => {
		expect(isServerDataRequest(address)).toBe(expected);
	});

	it('answers data requests locally with no server data and passes everything else through', async () => {
		const original = vi.fn(async () => new Response('real'));
		const target = { fetch: original as typeof fetch };
		interceptServerDataRequests(target);

		const data = await target.fetch('/org/1/__data.json?x-sveltekit-trailing-slash=1');
		expect(data.status).toBe(200);
		expect(data.headers.get('content-type')).toBe('application/json');
		expect(await data.json()).toEqual({ type: 'data', nodes: [null, null] });
		expect(original).not.toHaveBeenCalled();

		expect(await (await target.fetch(new Request('http://h/api/layout'))).text()).toBe('real');
		expect(original).toHaveBeenCalledTimes(1);
	});
});
