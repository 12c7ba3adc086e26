import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost, type FakeHost } from '$lib/platform/test-support/fake-host';
import { startDeepLinkListener } from './deep-link-listener';
import { handleDeepLink } from './oauth-callback';
import { beginPendingSignIn } from './pending-sign-in';
import { PENDING_INFO_FETCH_KEY } from './remembered-accounts';
import { memoryStore } from './storage';

const TOKEN = 'one-time-secret';
const json = (body: unknown) => [new TextEncoder().encode(JSON.stringify(body))];

describe('desktop sign-in callback', () => {
	let host: FakeHost;
	let uninstall: () => void;
	let logged: string[];
	const go = vi.fn();
	const pending = memoryStore();
	const session = memoryStore();
	const context = { pending, session, go };

	beforeEach(() => {
		vi.stubEnv('QUENBY_SERVICE_URL', 'https://service.example.com');
		({ host, uninstall } = installFakeHost());
		host.respond = () => ({ status: 200, chunks: json({ success: true, returnTo: '/' }) });
		go.mockReset();
		pending.entries.clear();
		session.entries.clear();
		logged = [];
		for (const level of ['log', 'info', 'warn', 'error'] as const) {
			vi.spyOn(console, level).mockImplementation(
				(...parts: unknown[]) => void logged.push(parts.map(String).join(' '))
			);
		}
	});
	afterEach(() => {
		uninstall();
		vi.unstubAllEnvs();
		vi.restoreAllMocks();
		expect(logged.join('\n')).not.toContain(TOKEN);
	});

	const link = (query: string) => `quenby://oauth-callback?${query}`;

	it('ignores a callback that this app did not ask for, with a log line', async () => {
		await handleDeepLink(link(`token=${TOKEN}&returnTo=%2Fdashboard`), context);
		expect(host.sent).toHaveLength(0);
		expect(go).not.toHaveBeenCalled();
		expect(logged.join('\n')).toContain('Ignored a sign-in callback');
	});

	it('exchanges the token through the host client and lands on the dashboard', async () => {
		const state = beginPendingSignIn(pending, 'google');
		await handleDeepLink(link(`token=${encodeURIComponent(TOKEN)}&returnTo=%2F&state=${state}`), context);

		expect(host.sent[0]!.url).toBe('https://service.example.com/api/auth/exchange-token');
		expect(JSON.parse(new TextDecoder().decode(host.sent[0]!.body!))).toEqual({ token: TOKEN });
		expect(session.getItem(PENDING_INFO_FETCH_KEY)).toBe('1');
		expect(go).toHaveBeenCalledWith('/dashboard');

		await handleDeepLink(link(`token=${TOKEN}&state=${state}`), context);
		expect(host.sent).toHaveLength(1);
	});

	it('leaves the callback to the main window: another window spends nothing', async () => {
		const state = beginPendingSignIn(pending, 'google');
		const url = link(`token=${TOKEN}&returnTo=%2F&state=${state}`);
		await handleDeepLink(url, { ...context, windowLabel: 'window-2' });
		expect(host.sent).toHaveLength(0);
		expect(go).not.toHaveBeenCalled();
		await handleDeepLink(url, { ...context, windowLabel: 'main' });
		expect(go).toHaveBeenCalledWith('/dashboard');
	});

	it.each([
		['the answer names a page', { success: true, returnTo: '/org-1/settings' }, '/p', '/org-1/settings'],
		['the answer names none: the link decides', { success: true }, '/p?x=1', '/p?x=1'],
		['an unsafe answer goes to the dashboard', { success: true, returnTo: '//evil.example' }, '/p', '/dashboard'],
		['an unsafe link goes to the dashboard', { success: true }, 'JavaScript:alert(1)', '/dashboard'],
		['a refused exchange', { success: false, error: 'expired' }, '/p', '/auth?error=token_exchange_failed']
	])('%s', async (_case, answer, returnTo, expected) => {
		host.respond = () => ({ status: 200, chunks: json(answer) });
		beginPendingSignIn(pending, 'microsoft');
		await handleDeepLink(link(`token=${TOKEN}&returnTo=${encodeURIComponent(returnTo)}`), context);
		expect(go).toHaveBeenCalledWith(expected);
	});

	it('sends a callback without a token back to sign-in, and a failing exchange too', async () => {
		beginPendingSignIn(pending, 'google');
		await handleDeepLink(link('returnTo=%2F'), context);
		expect(go).toHaveBeenLastCalledWith('/auth?error=missing_token');

		host.respond = () => Promise.reject(new Error(`connection reset while sending ${TOKEN}`));
		beginPendingSignIn(pending, 'google');
		await handleDeepLink(link(`token=${TOKEN}`), context);
		expect(go).toHaveBeenLastCalledWith('/auth?error=callback_error');
	});

	it('opens other app links as paths, but never an unsafe one', async () => {
		await handleDeepLink('quenby://org-1/p-2/mail?id=3', context);
		expect(go).toHaveBeenCalledWith('/org-1/p-2/mail?id=3');
		go.mockReset();
		for (const url of ['quenby://', 'quenby://x\\evil.example', 'quenby://javascript:alert(1)']) {
			await handleDeepLink(url, context);
		}
		expect(go).not.toHaveBeenCalled();
	});

	it('opens the sign-out link as the confirmation page only, without signing out', async () => {
		await handleDeepLink('quenby://auth/signout', context);
		expect(go).toHaveBeenCalledWith('/auth/signout');
		expect(host.sent).toEqual([]);
		expect(host.calls).not.toContain('http.forget_session_cookies');
	});
});

describe('deep-link listener', () => {
	it('hands every forwarded link to the handler in order and stops when asked', async () => {
		vi.stubEnv('QUENBY_SERVICE_URL', 'https://service.example.com');
		const { host, uninstall } = installFakeHost();
		host.handlers.set('deep_link.get_current', () => null);
		const go = vi.fn();
		const stop = startDeepLinkListener({ pending: memoryStore(), session: memoryStore(), go });
		host.emit('deep-link-received', 'quenby://a');
		host.emit('deep-link-received', 'quenby://b?x=1');
		await vi.waitFor(() => expect(go.mock.calls).toEqual([['/a'], ['/b?x=1']]));
		stop();
		host.emit('deep-link-received', 'quenby://c');
		await Promise.resolve();
		expect(go).toHaveBeenCalledTimes(2);
		uninstall();
		vi.unstubAllEnvs();
	});

	it('follows the link the app was started with once per run, before forwarded ones', async () => {
		vi.stubEnv('QUENBY_SERVICE_URL', 'https://service.example.com');
		const { host, uninstall } = installFakeHost();
		host.handlers.set('deep_link.get_current', () => ['quenby://harbourline/dashboard']);
		const go = vi.fn();
		const session = memoryStore();
		const stop = startDeepLinkListener({ pending: memoryStore(), session, go });
		host.emit('deep-link-received', 'quenby://b');
		await vi.waitFor(() => expect(go.mock.calls).toEqual([['/harbourline/dashboard'], ['/b']]));
		stop();
		// The page the link led to starts the listener again: the start link is not followed twice.
		startDeepLinkListener({ pending: memoryStore(), session, go })();
		await new Promise((resolve) => setTimeout(resolve, 0));
		expect(go).toHaveBeenCalledTimes(2);
		uninstall();
		vi.unstubAllEnvs();
	});
});
