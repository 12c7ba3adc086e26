import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { submitCredentials } from './credentials';
import { NETWORK_ERROR } from './form-answer';

type Route = (body: unknown) => { status?: number; body: unknown } | Promise<never>;

describe('submitting e-mail and password', () => {
	let routes: Record<string, Route>;
	let posted: { path: string; body: unknown }[];

	beforeEach(() => {
		posted = [];
		routes = {
			'/api/auth/login': () => ({ body: { success: true, redirectTo: '/dashboard' } }),
			'/api/auth/signup': () => ({ body: { success: true, redirectTo: '/auth/verify-email?email=a%40b.co' } }),
			'/api/layout': () => ({ body: { user: { timeZone: null } } }),
			'/api/settings/timezone': () => ({ body: {} })
		};
		vi.stubGlobal(
			'fetch',
			vi.fn(async (path: string, init: RequestInit) => {
				const body = typeof init.body === 'string' ? JSON.parse(init.body) : undefined;
				posted.push({ path, body });
				const answer = await routes[path]!(body);
				return new Response(JSON.stringify(answer.body), { status: answer.status ?? 200 });
			})
		);
		vi.spyOn(console, 'error').mockImplementation(() => undefined);
	});
	afterEach(() => {
		vi.unstubAllGlobals();
		vi.restoreAllMocks();
	});

	const good = { email: 'a@b.co', password: 'Reset123', returnTo: '/org-1' };

	it('logs in with a password that only meets the reset rules, and sends a safe returnTo', async () => {
		expect(await submitCredentials('login', { ...good, returnTo: '//evil' })).toEqual({
			kind: 'go',
			target: '/dashboard'
		});
		expect(posted[0]).toEqual({
			path: '/api/auth/login',
			body: { email: 'a@b.co', password: 'Reset123', returnTo: '/' }
		});
	});

	it.each([
		['no zone stored yet: the device zone is posted', { timeZone: null }, true],
		['an empty zone counts as none', { timeZone: '' }, true],
		['the zone chosen in Preferences is kept', { timeZone: 'Australia/Perth' }, false]
	])('%s', async (_case, user, posts) => {
		routes['/api/layout'] = () => ({ body: { success: true, user } });
		await submitCredentials('login', good);
		const zone = posted.find((entry) => entry.path === '/api/settings/timezone');
		expect(zone !== undefined).toBe(posts);
		if (zone) expect(zone.body).toEqual({ timezone: Intl.DateTimeFormat().resolvedOptions().timeZone });
	});

	it('posts no zone when the stored one cannot be read, nor after sign-up', async () => {
		routes['/api/layout'] = () => ({ status: 500, body: {} });
		await submitCredentials('login', good);
		await submitCredentials('signup', { ...good, password: 'Signup1!x' });
		expect(posted.map((entry) => entry.path)).toEqual(['/api/auth/login', '/api/layout', '/api/auth/signup']);
	});

	it('follows the redirect of a sign-up to verification', async () => {
		expect(await submitCredentials('signup', { ...good, password: 'Signup1!x' })).toEqual({
			kind: 'go',
			target: '/auth/verify-email?email=a%40b.co'
		});
	});

	it('checks the sign-up rules before sending anything', async () => {
		expect(await submitCredentials('signup', good)).toEqual({
			kind: 'errors',
			errors: { password: 'Password must contain at least one special character' }
		});
		expect(posted).toHaveLength(0);
	});

	it.each([
		[
			'field errors, first message each',
			{ success: false, form: { errors: { email: ['Taken', 'x'], password: ['Weak'] } } },
			{ email: 'Taken', password: 'Weak' }
		],
		[
			'a plain error goes on the e-mail field',
			{ success: false, error: 'Invalid email or password' },
			{ email: 'Invalid email or password' }
		]
	])('%s', async (_case, answer, errors) => {
		routes['/api/auth/login'] = () => ({ status: 400, body: answer });
		expect(await submitCredentials('login', good)).toEqual({ kind: 'errors', errors });
	});

	it('reports a network failure on the e-mail field', async () => {
		routes['/api/auth/login'] = () => Promise.reject(new TypeError('Failed to fetch'));
		expect(await submitCredentials('login', good)).toEqual({ kind: 'errors', errors: { email: NETWORK_ERROR } });
	});
});
