import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { PlatformKind } from './kind';
import { loadServiceImage, loadsThroughRequest } from './service-image';
import { installFakeHost, type FakeHost } from './test-support/fake-host';

const BASE = 'http://127.0.0.1:8787';

describe('which pictures go through the request layer', () => {
	it.each<[string, PlatformKind, string, boolean]>([
		['a resolved service picture on the desktop', 'desktop', `${BASE}/api/organisations/image/organisations/a.png?t=1`, true],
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
	const failed = vi.fn<() => void>();
	return { ready, failed, callbacks: { ready, failed } };
}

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
	const PICTURE = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 1, 2, 3]);
	let host: FakeHost;
	let uninstall: () => void;
	let revoke: ReturnType<typeof vi.spyOn>;

	beforeEach(() => {
		({ host, uninstall } = installFakeHost());
		host.serviceUrl = BASE;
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

		expect(host.sent.map((sent) => [sent.method, sent.url])).toEqual([['GET', `${BASE}/api/organisations/image/organisations/a.png?t=5`]]);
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
		['the request fails', () => Promise.reject(new Error('connection refused'))]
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
