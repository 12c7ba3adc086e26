import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { publicBase, resolveUrl, serviceBase } from './address';
import { BODY_PIECE_SIZE, STREAMED_BODY_THRESHOLD } from './host-fetch';
import { request, requestHeaders } from './request';
import { installFakeHost, type FakeHost } from './test-support/fake-host';

describe('requestHeaders', () => {
	const form = new FormData();
	it.each([
		['POST with a JSON body and no headers', 'POST', '{"a":1}', undefined, { 'Content-Type': 'application/json' }],
		[
			'JSON is put first, caller headers kept',
			'PUT',
			'{}',
			{ Accept: 'x' },
			{ 'Content-Type': 'application/json', Accept: 'x' }
		],
		['form data gets no content type', 'POST', form, undefined, undefined],
		[
			'caller content type kept exactly',
			'POST',
			'a=1',
			{ 'Content-Type': 'text/plain' },
			{ 'Content-Type': 'text/plain' }
		],
		[
			'caller content type in lower case counts',
			'POST',
			'a=1',
			{ 'content-type': 'text/csv' },
			{ 'content-type': 'text/csv' }
		],
		['plain GET sends no headers', 'GET', undefined, undefined, undefined],
		[
			'GET keeps caller headers unchanged',
			'GET',
			undefined,
			{ Accept: 'application/json' },
			{ Accept: 'application/json' }
		]
	])('%s', (_name, method, body, headers, expected) => {
		expect(requestHeaders(method, body, headers)).toEqual(expected);
	});
});

describe('on the web', () => {
	afterEach(() => vi.unstubAllGlobals());

	it('keeps paths relative and never prefixes absolute addresses', () => {
		expect(serviceBase()).toBe('');
		expect(resolveUrl('/api/layout')).toBe('/api/layout');
		expect(resolveUrl('blob:abc')).toBe('blob:abc');
	});

	it('builds shared links from the page origin', () => {
		vi.stubGlobal('window', { location: { origin: 'https://app.quenby.example' } });
		expect(publicBase()).toBe('https://app.quenby.example');
	});

	it('sends through fetch with cookies, the upper-cased method and the JSON header', async () => {
		const fetchMock = vi.fn(async () => new Response('{}', { status: 401 }));
		vi.stubGlobal('fetch', fetchMock);
		const response = await request('/api/x', { method: 'post', body: '{}', maxRedirections: 3 });
		expect(response.status).toBe(401);
		expect(fetchMock).toHaveBeenCalledWith('/api/x', {
			credentials: 'include',
			method: 'POST',
			body: '{}',
			headers: { 'Content-Type': 'application/json' }
		});
	});
});

describe('on the desktop', () => {
	let host: FakeHost;
	let uninstall: () => void;

	beforeEach(() => {
		vi.stubEnv('QUENBY_SERVICE_URL', 'https://service.example.com/');
		({ host, uninstall } = installFakeHost());
	});
	afterEach(() => {
		uninstall();
		vi.unstubAllEnvs();
	});

	it('prefixes service paths with the service origin, but not blob:, data: or full addresses', () => {
		expect(resolveUrl('/api/layout')).toBe('https://service.example.com/api/layout');
		for (const address of ['blob:x', 'data:image/png;base64,AA', 'https://elsewhere.example/a', 'http://a.b/c']) {
			expect(resolveUrl(address)).toBe(address);
		}
	});

	it('builds shared links from the public address, never from the app origin', () => {
		expect(publicBase()).toBe('https://service.example.com');
		vi.stubEnv('QUENBY_PUBLIC_URL', 'https://share.example.com');
		expect(publicBase()).toBe('https://share.example.com');
		host.publicUrl = 'http://localhost:4321/';
		expect(publicBase()).toBe('http://localhost:4321');
	});

	it('prefers the origin the host is scoped to over the one set at build time', () => {
		host.serviceUrl = 'http://127.0.0.1:4321/';
		expect(resolveUrl('/api/layout')).toBe('http://127.0.0.1:4321/api/layout');
	});

	it('goes through the host client with raw body bytes and the built request headers', async () => {
		host.respond = () => ({
			status: 201,
			statusText: 'Created',
			url: 'https://service.example.com/api/final',
			headers: [['content-type', 'application/json']],
			chunks: [new TextEncoder().encode('{"success":'), new TextEncoder().encode('true}')]
		});
		const response = await request('/api/things', { method: 'POST', body: '{"name":"A"}', connectTimeout: 5 });

		const sent = host.sent[0]!;
		expect(sent.url).toBe('https://service.example.com/api/things');
		expect(sent.method).toBe('POST');
		expect(sent.body).toBeInstanceOf(ArrayBuffer);
		expect(new TextDecoder().decode(sent.body!)).toBe('{"name":"A"}');
		expect(sent.headers).toContainEqual(['Content-Type', 'application/json']);
		expect(sent.headers.filter(([name]) => name.toLowerCase() === 'content-type')).toHaveLength(1);
		expect(sent.settings).toMatchObject({ connectTimeout: 5 });

		expect(response.status).toBe(201);
		expect(response.url).toBe('https://service.example.com/api/final');
		expect(await response.json()).toEqual({ success: true });
	});

	it('hands form data over with the multipart boundary of the built request', async () => {
		const form = new FormData();
		form.append('file', new Blob(['hello']), 'a.txt');
		await request('/api/upload', { method: 'POST', body: form });
		const contentType = host.sent[0]!.headers.find(([name]) => name.toLowerCase() === 'content-type');
		expect(contentType?.[1]).toMatch(/^multipart\/form-data; boundary=/);
		expect(new TextDecoder().decode(host.sent[0]!.body!)).toContain('hello');
	});

	it('encodes form fields and files itself, byte for byte, with names escaped', async () => {
		const form = new FormData();
		const picture = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x00, 0xff]);
		form.append('file', new File([picture], 'logo "1".png', { type: 'image/png' }));
		form.append('note', 'first line\r\nsecond');
		await request('/api/organisations/image', { method: 'POST', body: form });
		const sent = host.sent[0]!;
		const contentType = sent.headers.filter(([name]) => name.toLowerCase() === 'content-type');
		expect(contentType).toHaveLength(1);
		const parsed = await new Response(sent.body, { headers: { 'Content-Type': contentType[0]![1] } }).formData();
		const file = parsed.get('file') as File;
		expect(file.name).toBe('logo "1".png');
		expect(file.type).toBe('image/png');
		expect(new Uint8Array(await file.arrayBuffer())).toEqual(picture);
		expect(parsed.get('note')).toBe('first line\r\nsecond');
	});

	it('answers 204 with no body, and an empty request body travels as null', async () => {
		host.respond = () => ({ status: 204, chunks: [new TextEncoder().encode('ignored')] });
		const response = await request('/api/thing', { method: 'DELETE' });
		expect(response.ok).toBe(true);
		expect(response.body).toBeNull();
		expect(host.sent[0]!.body).toBeNull();
		expect(host.calls).not.toContain('http.read_body');
	});

	it('shares one load of the binding between concurrent first requests', async () => {
		const answers = await Promise.all([request('/api/a'), request('/api/b')]);
		expect(answers.map((r) => r.status)).toEqual([200, 200]);
	});

	it('fails with "Request cancelled" for an aborted signal, before and during the call', async () => {
		const before = new AbortController();
		before.abort();
		await expect(request('/api/a', { signal: before.signal })).rejects.toThrow('Request cancelled');
		expect(host.sent).toHaveLength(0);

		const during = new AbortController();
		host.respond = () => new Promise(() => during.abort());
		await expect(request('/api/b', { signal: during.signal })).rejects.toThrow('Request cancelled');
		expect(host.calls).toContain('http.cancel');
	});

	describe('a body above the threshold goes up in pieces', () => {
		const size = STREAMED_BODY_THRESHOLD + BODY_PIECE_SIZE + 3;
		const payload = new Uint8Array(size).map((_, i) => i % 251);

		it('announces its length and hands over every byte in order, in bounded pieces', async () => {
			host.respond = () => ({ status: 204 });
			const response = await request('/api/part', { method: 'PUT', body: payload });
			expect(response.status).toBe(204);
			const sent = host.sent[0]!;
			expect(sent.body).toBeNull();
			expect(sent.settings.bodyLength).toBe(size);
			expect(sent.pieces.map((piece) => piece.length)).toEqual([BODY_PIECE_SIZE, BODY_PIECE_SIZE, BODY_PIECE_SIZE, 3]);
			const joined = new Uint8Array(size);
			let offset = 0;
			for (const piece of sent.pieces) {
				joined.set(piece, offset);
				offset += piece.length;
			}
			// Element-wise equality of megabytes is too slow for the matcher: find the first difference.
			expect(joined.findIndex((value, index) => value !== payload[index])).toBe(-1);
			expect(host.calls.indexOf('http.send')).toBeGreaterThan(host.calls.lastIndexOf('http.write_body'));
		});

		it('stops writing when the transfer ends early and reports the server answer', async () => {
			host.acceptedPieces = 1;
			host.respond = () => ({ status: 413, chunks: [new TextEncoder().encode('too large')] });
			const response = await request('/api/part', { method: 'PUT', body: payload });
			expect(response.status).toBe(413);
			expect(await response.text()).toBe('too large');
			expect(host.calls.filter((call) => call === 'http.write_body')).toHaveLength(2);
		});

		it('cancels the host request when aborted between pieces', async () => {
			const controller = new AbortController();
			const write = host.invoke.bind(host);
			host.invoke = (async (
				command: string,
				args?: Record<string, unknown>,
				body?: ArrayBuffer | ArrayBufferView | null
			) => {
				if (command === 'http.write_body') controller.abort();
				return write(command, args, body);
			}) as typeof host.invoke;
			await expect(request('/api/part', { method: 'PUT', body: payload, signal: controller.signal })).rejects.toThrow(
				'Request cancelled'
			);
			expect(host.calls.filter((call) => call === 'http.write_body')).toHaveLength(1);
			expect(host.calls).toContain('http.cancel');
			expect(host.calls).not.toContain('http.send');
		});

		it('sends a body at the threshold whole', async () => {
			await request('/api/part', { method: 'PUT', body: new Uint8Array(STREAMED_BODY_THRESHOLD) });
			expect(host.sent[0]!.body?.byteLength).toBe(STREAMED_BODY_THRESHOLD);
			expect(host.calls).not.toContain('http.write_body');
		});
	});

	it('cancels the host body when the stream is cancelled', async () => {
		host.respond = () => ({ status: 200, chunks: [new Uint8Array([1, 2]), new Uint8Array([3])] });
		const response = await request('/api/big');
		const reader = response.body!.getReader();
		expect((await reader.read()).value).toEqual(new Uint8Array([1, 2]));
		await reader.cancel();
		expect(host.calls).toContain('http.cancel_body');
	});
});
