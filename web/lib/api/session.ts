/** Sign-in and session operations. The forms confirm with `success: true` and read `error` only. */
import { api, getJson, sendAction } from './client';

/** What the sign-in forms' operations answer. */
export interface SessionAnswer {
	success?: boolean;
	redirectTo?: string;
	returnTo?: string;
	error?: string;
	message?: string;
	form?: { errors?: Record<string, unknown> };
}

const FORM = { confirms: true, failure: ['error'] } as const;

export function signIn(mode: 'login' | 'signup', body: object, fallback: string) {
	return sendAction<SessionAnswer>(mode === 'login' ? api`/auth/login` : api`/auth/signup`, {
		body,
		fallback,
		...FORM
	});
}

/** Trades the one-time token of a provider sign-in for the session cookie. */
export function exchangeToken(token: string) {
	return sendAction<SessionAnswer>(api`/auth/exchange-token`, {
		body: { token },
		fallback: 'Token exchange failed',
		...FORM
	});
}

export function requestPasswordReset(email: string, fallback: string) {
	return sendAction<SessionAnswer>(api`/auth/reset-password`, { body: { email }, fallback, failure: ['error'] });
}

export function confirmPasswordReset(body: object, fallback: string) {
	return sendAction<SessionAnswer>(api`/auth/reset-password/confirm`, { body, fallback, ...FORM });
}

export function verifyEmail(body: object, fallback: string) {
	return sendAction<SessionAnswer>(api`/auth/verify-email`, { body, fallback, ...FORM });
}

export function sendVerificationCode(email: string, fallback: string) {
	return sendAction<SessionAnswer>(api`/auth/send-otp`, { body: { email }, fallback, failure: ['error'] });
}

export function signOut() {
	return sendAction(api`/auth/signout`, { fallback: 'Sign-out failed' });
}

/** The provider accounts the user signed in with, keyed by provider. */
export function getOAuthInfo() {
	return getJson<Record<string, unknown>>(api`/auth/oauth-info`, { fallback: 'Failed to load linked accounts' });
}

/** The answer does not matter. */
export function postTimeZone(timezone: string) {
	return sendAction(api`/settings/timezone`, { body: { timezone }, fallback: 'Failed to save the time zone' });
}
