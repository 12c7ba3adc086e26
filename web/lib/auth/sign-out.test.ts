import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost, type FakeHost } from '$lib/platform/test-support/fake-host';
import { signOut } from './sign-out';

describe('sign-out', () => {
	afterEach(() => {
		vi.unstubAllGlobals();
		vi.restoreAllMocks();
	});

	it('posts the sign-out on the web, then loads sign-in', async () => {
		const fetchMock = vi.fn(async () => new Response('{"success":true}', { status: 200 }));
		vi.stubGlobal('fetch', fetchMock);
		const go = vi.fn();
		await signOut(go);
		expect(fetchMock).toHaveBeenCalledWith(
			expect.stringMatching(/\/api\/auth\/signout$/),
			expect.objectContaining({ method: 'POST' })
		);
		expect(go).toHaveBeenCalledWith('/auth');
	});

	describe('on the desktop', () => {
		let host: FakeHost;
		let uninstall: () => void;
		beforeEach(() => {
			vi.stubEnv('QUENBY_SERVICE_URL', 'https://service.example.com');
			({ host, uninstall } = installFakeHost());
			host.handlers.set('http.forget_session_cookies', () => null);
			vi.spyOn(console, 'warn').mockImplementation(() => undefined);
			vi.spyOn(console, 'error').mockImplementation(() => undefined);
		});
		afterEach(() => {
			uninstall();
			vi.unstubAllEnvs();
		});

		it.each([
			['the service signs out', () => ({ status: 200 })],
			['the service fails', () => ({ status: 500 })],
			['the service is unreachable', () => Promise.reject(new Error('offline'))]
		])('%s: the host forgets the session cookies, then sign-in loads', async (_case, respond) => {
			host.respond = respond;
			const go = vi.fn();
			await signOut(go);
			expect(host.sent[0]!.url).toMatch(/\/api\/auth\/signout$/);
			expect(host.calls).toContain('http.forget_session_cookies');
			expect(host.calls.indexOf('http.forget_session_cookies')).toBeGreaterThan(host.calls.indexOf('http.fetch'));
			expect(go).toHaveBeenCalledWith('/auth');
		});

		it('still loads sign-in when the host cannot forget the cookies', async () => {
			host.handlers.set('http.forget_session_cookies', () => {
				throw new Error('jar locked');
			});
			const go = vi.fn();
			await signOut(go);
			expect(go).toHaveBeenCalledWith('/auth');
		});
	});
});
