import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost, type FakeHost } from '$lib/platform/test-support/fake-host';
import { acceptCallback, PENDING_SIGN_IN_KEY } from './pending-sign-in';
import { startProviderSignIn } from './provider-sign-in';
import { memoryStore } from './storage';

describe('starting a provider sign-in', () => {
	afterEach(() => {
		vi.unstubAllGlobals();
		vi.unstubAllEnvs();
		vi.restoreAllMocks();
	});

	it.each([
		[{ returnTo: '/org-1?tab=a' }, '/auth/google?returnTo=%2Forg-1%3Ftab%3Da'],
		[{ returnTo: '//evil', loginHint: 'a+b@c.co' }, '/auth/google?returnTo=%2F&loginHint=a%2Bb%40c.co']
	])('on the web navigates to the service page: %j', async (options, expected) => {
		const go = vi.fn();
		await startProviderSignIn('google', { ...options, go });
		expect(go).toHaveBeenCalledWith(expected);
	});

	describe('on the desktop', () => {
		let host: FakeHost;
		let uninstall: () => void;
		const local = memoryStore();
		beforeEach(() => {
			vi.stubEnv('QUENBY_SERVICE_URL', 'https://service.example.com');
			({ host, uninstall } = installFakeHost());
			local.entries.clear();
			(window as unknown as { localStorage: Storage }).localStorage = local as unknown as Storage;
			vi.spyOn(console, 'error').mockImplementation(() => undefined);
		});
		afterEach(() => uninstall());

		it('opens the service page in the system browser with a state it then accepts', async () => {
			const opened: string[] = [];
			host.handlers.set('opener.open', (args) => void opened.push(args.path as string));
			const go = vi.fn();
			await startProviderSignIn('microsoft', { returnTo: '/', go });

			const url = new URL(opened[0]!);
			expect(`${url.origin}${url.pathname}`).toBe('https://service.example.com/auth/microsoft');
			expect(Object.fromEntries(url.searchParams)).toEqual({
				returnTo: '/dashboard',
				native: '1',
				platform: 'desktop',
				state: JSON.parse(local.getItem(PENDING_SIGN_IN_KEY)!).state
			});
			expect(go).not.toHaveBeenCalled();
			expect(acceptCallback(local, url.searchParams.get('state')).accepted).toBe(true);
		});

		it('returns to sign-in when the browser cannot be opened', async () => {
			host.handlers.set('opener.open', () => {
				throw new Error('no handler');
			});
			const go = vi.fn();
			await startProviderSignIn('google', { go });
			expect(go).toHaveBeenCalledWith('/auth?error=desktop_oauth_failed');
		});
	});
});
