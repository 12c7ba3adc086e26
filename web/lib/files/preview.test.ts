import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost, type FakeHost } from '$lib/platform/test-support/fake-host';
import { InlinePreview } from './preview';

describe('inline previews on the desktop', () => {
	let host: FakeHost;
	let uninstall: () => void;
	const revoked: string[] = [];

	beforeEach(() => {
		({ host, uninstall } = installFakeHost());
		vi.stubEnv('QUENBY_SERVICE_URL', 'http://127.0.0.1:8787');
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
		const first = await preview.show('/api/documents/d1/download?preview=true');
		expect(first).toMatch(/^blob:/);
		expect(host.sent[0]!.url).toBe('http://127.0.0.1:8787/api/documents/d1/download?preview=true');

		const second = await preview.show('/api/documents/d2/download?preview=true');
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
		const slow = preview.show('/slow');
		const fast = await preview.show('/fast');
		release();
		expect(await slow).toBeNull();
		expect(fast).toMatch(/^blob:/);
		preview.close();
		expect(revoked).toEqual([fast]);
	});

	it('fails with the status of a refused fetch', async () => {
		host.respond = () => ({ status: 404 });
		await expect(new InlinePreview().show('/missing')).rejects.toThrow('Download failed: 404');
	});
});

describe('inline previews on the web', () => {
	it('uses the preview address itself', async () => {
		expect(await new InlinePreview().show('/api/documents/d1/download?preview=true')).toBe(
			'/api/documents/d1/download?preview=true'
		);
	});
});
