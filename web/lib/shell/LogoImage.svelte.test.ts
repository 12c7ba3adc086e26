import { render } from '@testing-library/svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost, type FakeHost } from '$lib/platform/test-support/fake-host';
import LogoImage from './LogoImage.svelte';

const BASE = 'http://127.0.0.1:8787';

describe('logo on the web', () => {
	it('is loaded by the browser from its own address', () => {
		const { container } = render(LogoImage, { logo: 'organisations/o1/logo.png', name: 'Fielding Builders' });
		expect(container.querySelector('img')?.getAttribute('src')).toBe(
			'/api/organisations/image/organisations/o1/logo.png'
		);
	});
});

describe('logo on the desktop', () => {
	let host: FakeHost;
	let uninstall: () => void;
	let created = 0;
	const revoke = vi.fn<(url: string) => void>();
	const { createObjectURL, revokeObjectURL } = URL;

	beforeEach(() => {
		({ host, uninstall } = installFakeHost());
		host.serviceUrl = BASE;
		created = 0;
		revoke.mockClear();
		URL.createObjectURL = () => `blob:logo-${++created}`;
		URL.revokeObjectURL = revoke;
	});
	afterEach(() => {
		uninstall();
		Object.assign(URL, { createObjectURL, revokeObjectURL });
		vi.restoreAllMocks();
	});

	it('comes through the host, and each object URL is revoked when the logo changes or goes', async () => {
		host.respond = () => ({
			status: 200,
			headers: [['content-type', 'image/png']],
			chunks: [new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 1, 2, 3])]
		});
		const view = render(LogoImage, { logo: 'organisations/o1/logo.png', name: 'Fielding Builders' });
		const image = () => view.container.querySelector('img');
		await vi.waitFor(() => expect(image()?.getAttribute('src')).toBe('blob:logo-1'));
		expect(host.sent[0]?.url).toBe(`${BASE}/api/organisations/image/organisations/o1/logo.png`);

		await view.rerender({ logo: 'organisations/o1/logo.png?t=2', name: 'Fielding Builders' });
		await vi.waitFor(() => expect(image()?.getAttribute('src')).toBe('blob:logo-2'));
		expect(revoke.mock.calls).toEqual([['blob:logo-1']]);

		view.unmount();
		expect(revoke.mock.calls).toEqual([['blob:logo-1'], ['blob:logo-2']]);
	});

	it('falls back to the building icon when the service refuses the picture', async () => {
		host.respond = () => ({ status: 401 });
		vi.spyOn(console, 'warn').mockImplementation(() => undefined);
		const { container } = render(LogoImage, { logo: 'organisations/o1/logo.png', name: 'Fielding Builders' });
		await vi.waitFor(() => expect(container.querySelector('img')).toBeNull());
		expect(container.querySelector('svg')).not.toBeNull();
	});
});
