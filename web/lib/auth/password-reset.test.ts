import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { NETWORK_ERROR } from './form-answer';
import { canRequestReset, confirmPasswordReset, requestPasswordReset, RESET_EMAIL_FAILED } from './password-reset';

function answer(status: number, body: unknown) {
	vi.stubGlobal(
		'fetch',
		vi.fn(async () => new Response(JSON.stringify(body), { status }))
	);
}

describe('password reset', () => {
	beforeEach(() => vi.spyOn(console, 'error').mockImplementation(() => undefined));
	afterEach(() => {
		vi.unstubAllGlobals();
		vi.restoreAllMocks();
	});

	it.each([
		['', false],
		['   ', false],
		['ada', false],
		[' ada@x.co ', true]
	])('the dialog button for %j is enabled: %s', (email, enabled) => {
		expect(canRequestReset(email)).toBe(enabled);
	});

	it.each([
		['accepted', 200, { success: true }, { ok: true }],
		[
			'refused with a reason',
			200,
			{ success: false, error: 'Too many requests' },
			{ ok: false, error: 'Too many requests' }
		],
		['a failed status without a reason', 500, {}, { ok: false, error: RESET_EMAIL_FAILED }]
	])('asking for the e-mail: %s', async (_case, status, body, expected) => {
		answer(status, body);
		expect(await requestPasswordReset('ada@x.co')).toEqual(expected);
	});

	const form = { token: 't', password: 'Newpass1', confirmPassword: 'Newpass1' };

	it.each([
		['success', 200, { success: true, redirectTo: '/auth?reset=1' }, { kind: 'go', target: '/auth?reset=1' }],
		['an unsafe redirect', 200, { success: true, redirectTo: 'https://evil.example' }, { kind: 'go', target: '/' }],
		[
			'an expired link',
			400,
			{ success: false, error: 'Invalid or expired reset token' },
			{ kind: 'errors', errors: { password: 'Invalid or expired reset token' } }
		],
		[
			'field errors',
			400,
			{ success: false, form: { errors: { confirmPassword: ["Passwords don't match"] } } },
			{ kind: 'errors', errors: { confirmPassword: "Passwords don't match" } }
		]
	])('setting the new password: %s', async (_case, status, body, expected) => {
		answer(status, body);
		expect(await confirmPasswordReset(form)).toEqual(expected);
	});

	it('reports a network failure on the password field', async () => {
		vi.stubGlobal(
			'fetch',
			vi.fn(async () => Promise.reject(new TypeError('offline')))
		);
		expect(await confirmPasswordReset(form)).toEqual({
			kind: 'errors',
			errors: { password: NETWORK_ERROR },
			network: true
		});
	});
});
