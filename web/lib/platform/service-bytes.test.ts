import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { PlatformKind } from './kind';
import {
	displayType,
	InlinePreview,
	loadsThroughRequest,
	showServiceBytes,
	type DisplayCallbacks
} from './service-bytes';
import { installFakeHost, type FakeHost } from './test-support/fake-host';

const BASE = 'http://127.0.0.1:8787';

describe('which pictures go through the request layer', () => {
	it.each<[string, PlatformKind, string, boolean]>([
		[
			'a resolved service picture on the desktop',
			'desktop',
			`${BASE}/api/organisations/image/organisations/a.png?t=1`,
			true
		],
		['a service path on the desktop', 'desktop', '/api/projects/image/projects/p.jpg', true],
		['a service picture on mobile', 'mobile', `${BASE}/api/x/documents/d/thumbnail`, true],
		['a service picture on the web', 'web', '/api/organisations/image/organisations/a.png', false],
		['a full service address on the web', 'web', `${BASE}/api/organisations/image/a.png`, false],
		['another origin', 'desktop', 'https://cdn.example.com/a.png', false],
		['an origin that only starts like the service one', 'desktop', `${BASE}0/api/a.png`, false],
		['a protocol-relative address', 'desktop', '//cdn.example.com/a.png', false],
		['an object URL', 'desktop', 'blob:quenby://app/0f0e', false],
		['a data address', 'desktop', 'data:image/png;base64,AA', false]
	])('%s', (_name, kind, address, expected) => {
		expect(loadsThroughRequest(address, kind, BASE)).toBe(expected);
	});

	it('sends only relative paths when no service origin is known', () => {
		expect(loadsThroughRequest('/api/a.png', 'desktop', '')).toBe(true);
		expect(loadsThroughRequest('http://127.0.0.1/api/a.png', 'desktop', '')).toBe(false);
	});
});

function watch() {
	const ready = vi.fn<(src: string) => void>();
	const failed = vi.fn<(error: unknown) => void>();
	return { ready, failed, callbacks: { ready, failed } satisfies DisplayCallbacks };
}

const loadServiceImage = (address: string, callbacks: DisplayCallbacks) =>
	showServiceBytes(address, 'picture', callbacks);

describe('on the web', () => {
	it('shows the address as it is and fetches nothing', () => {
		const fetchMock = vi.fn();
		vi.stubGlobal('fetch', fetchMock);
		const { ready, callbacks } = watch();
		loadServiceImage('/api/organisations/image/organisations/a.png', callbacks)();
		expect(ready).toHaveBeenCalledWith('/api/organisations/image/organisations/a.png');
		expect(fetchMock).not.toHaveBeenCalled();
		vi.unstubAllGlobals();
	});
});

describe('on the desktop', () => {
	const PICTURE = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 1, 2, 3]);
	let host: FakeHost;
	let uninstall: () => void;
	let revoke: ReturnType<typeof vi.spyOn>;

	beforeEach(() => {
		({ host, uninstall } = installFakeHost());
		host.serviceUrl = BASE;
		vi.spyOn(console, 'warn').mockImplementation(() => undefined);
		host.respond = () => ({ status: 200, headers: [['content-type', 'image/png']], chunks: [PICTURE] });
		revoke = vi.spyOn(URL, 'revokeObjectURL');
	});
	afterEach(() => {
		uninstall();
		vi.restoreAllMocks();
	});

	it('fetches through the host and shows the bytes from an object URL, revoked when stopped', async () => {
		const { ready, failed, callbacks } = watch();
		const stop = loadServiceImage(`${BASE}/api/organisations/image/organisations/a.png?t=5`, callbacks);
		await vi.waitFor(() => expect(ready).toHaveBeenCalledOnce());

		expect(host.sent.map((sent) => [sent.method, sent.url])).toEqual([
			['GET', `${BASE}/api/organisations/image/organisations/a.png?t=5`]
		]);
		const src = ready.mock.calls[0]![0];
		expect(src).toMatch(/^blob:/);
		const shown = await fetch(src).then((response) => response.arrayBuffer());
		expect(new Uint8Array(shown)).toEqual(PICTURE);
		expect(failed).not.toHaveBeenCalled();

		stop();
		expect(revoke).toHaveBeenCalledWith(src);
	});

	it.each([
		['the session is refused', () => ({ status: 401 })],
		['the picture is missing', () => ({ status: 404 })],
		['the request fails', () => Promise.reject(new Error('connection refused'))],
		[
			'the bytes are not a picture',
			() => ({
				status: 200,
				headers: [['content-type', 'image/png']],
				chunks: [new TextEncoder().encode('<html><svg/>')]
			})
		]
	])('fails like an image error when %s', async (_name, respond) => {
		host.respond = respond;
		const { ready, failed, callbacks } = watch();
		loadServiceImage(`${BASE}/api/projects/image/projects/p.jpg`, callbacks);
		await vi.waitFor(() => expect(failed).toHaveBeenCalledOnce());
		expect(ready).not.toHaveBeenCalled();
	});

	it('drops a load stopped before its answer: no picture, no failure, nothing left to revoke', async () => {
		let answer!: () => void;
		host.respond = () => new Promise((resolve) => (answer = () => resolve({ status: 200, chunks: [PICTURE] })));
		const create = vi.spyOn(URL, 'createObjectURL');
		const { ready, failed, callbacks } = watch();
		const stop = loadServiceImage(`${BASE}/api/organisations/image/organisations/old.png`, callbacks);
		await vi.waitFor(() => expect(host.sent).toHaveLength(1));

		stop();
		answer?.();
		await new Promise((resolve) => setTimeout(resolve, 10));
		expect(ready).not.toHaveBeenCalled();
		expect(failed).not.toHaveBeenCalled();
		expect(create).not.toHaveBeenCalled();
		expect(host.calls).toContain('http.cancel');
	});
});

const HTML_PAGE = new TextEncoder().encode('<html><script>parent.document.title = "taken"</script></html>');

describe('the type an object URL is made with', () => {
	it.each<[string, Parameters<typeof displayType>, string | null]>([
		['a PDF is shown as a PDF whatever its bytes', ['pdf', HTML_PAGE], 'application/pdf'],
		['text is plain text, an HTML page too', ['text', HTML_PAGE], 'text/plain; charset=utf-8'],
		['a PNG picture', ['picture', new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])], 'image/png'],
		['a JPEG picture', ['picture', new Uint8Array([0xff, 0xd8, 0xff, 0xe0])], 'image/jpeg'],
		['a WebP picture', ['picture', new TextEncoder().encode('RIFF\0\0\0\0WEBPVP8 ')], 'image/webp'],
		['an HTML page is no picture', ['picture', HTML_PAGE], null],
		[
			'an SVG drawing',
			['picture', new TextEncoder().encode('<?xml version="1.0"?>\n<svg xmlns="http://www.w3.org/2000/svg"/>')],
			'image/svg+xml'
		],
		['an HTML page holding an SVG is not one', ['picture', new TextEncoder().encode('<html><svg/></html>')], null]
	])('%s', (_name, [kind, head], expected) => {
		expect(displayType(kind, head)).toBe(expected);
	});
});

describe('inline previews', () => {
	let host: FakeHost;
	let uninstall: () => void;
	const revoked: string[] = [];

	beforeEach(() => {
		({ host, uninstall } = installFakeHost());
		vi.stubEnv('QUENBY_SERVICE_URL', 'http://127.0.0.1:8787');
		vi.spyOn(console, 'warn').mockImplementation(() => undefined);
		revoked.length = 0;
		const revoke = URL.revokeObjectURL.bind(URL);
		vi.spyOn(URL, 'revokeObjectURL').mockImplementation((url) => {
			revoked.push(url);
			revoke(url);
		});
	});
	afterEach(() => {
		uninstall();
		vi.unstubAllEnvs();
		vi.restoreAllMocks();
	});

	it('fetches through the host, shows from memory and releases on change and close', async () => {
		host.respond = (sent) => ({ status: 200, chunks: [new TextEncoder().encode(sent.url)] });
		const preview = new InlinePreview();
		const first = await preview.show('/api/documents/d1/download?preview=true', 'text');
		expect(first).toMatch(/^blob:/);
		expect(host.sent[0]!.url).toBe('http://127.0.0.1:8787/api/documents/d1/download?preview=true');

		const second = await preview.show('/api/documents/d2/download?preview=true', 'text');
		expect(revoked).toEqual([first]);
		preview.close();
		expect(revoked).toEqual([first, second]);
	});

	it('drops a fetch that settles after the view moved on', async () => {
		let release!: () => void;
		const gate = new Promise<void>((resolve) => (release = resolve));
		host.respond = async (sent) => {
			if (sent.url.includes('slow')) await gate;
			return { status: 200, chunks: [new Uint8Array([1])] };
		};
		const preview = new InlinePreview();
		const slow = preview.show('/slow', 'pdf');
		const fast = await preview.show('/fast', 'pdf');
		release();
		expect(await slow).toBeNull();
		expect(fast).toMatch(/^blob:/);
		preview.close();
		expect(revoked).toEqual([fast]);
	});

	it('fails with the status of a refused fetch', async () => {
		host.respond = () => ({ status: 404 });
		await expect(new InlinePreview().show('/missing', 'pdf')).rejects.toThrow('Download failed: 404');
	});

	it('shows an uploaded HTML page as its text under the type the app chose, never as a page', async () => {
		host.respond = () => ({ status: 200, headers: [['content-type', 'text/html']], chunks: [HTML_PAGE] });
		const src = (await new InlinePreview().show('/api/documents/d1/download?preview=true', 'text'))!;
		const shown = await fetch(src);
		expect(shown.headers.get('content-type')).toBe('text/plain; charset=utf-8');
		expect(new Uint8Array(await shown.arrayBuffer())).toEqual(HTML_PAGE);
		await expect(new InlinePreview().show('/api/documents/d1/download?preview=true', 'picture')).rejects.toThrow(
			'Not a picture'
		);
	});

	it("shows an SVG drawing from a data: address, whose origin is nobody's", async () => {
		host.respond = () => ({
			status: 200,
			headers: [['content-type', 'text/html']],
			chunks: [new TextEncoder().encode('<svg onload="alert(1)"/>')]
		});
		const preview = new InlinePreview();
		expect(await preview.show('/api/x/documents/d/thumbnail', 'picture')).toBe(
			`data:image/svg+xml;charset=utf-8,${encodeURIComponent('<svg onload="alert(1)"/>')}`
		);
		preview.close();
		expect(revoked).toEqual([]);
	});

	it('goes through a typed object URL on the web as well', async () => {
		uninstall();
		vi.stubGlobal(
			'fetch',
			vi.fn(async () => new Response(HTML_PAGE, { headers: { 'content-type': 'text/html' } }))
		);
		const src = (await new InlinePreview().show('/api/documents/d1/download?preview=true', 'text'))!;
		expect(src).toMatch(/^blob:/);
		vi.unstubAllGlobals();
		expect((await fetch(src)).headers.get('content-type')).toBe('text/plain; charset=utf-8');
	});
});
