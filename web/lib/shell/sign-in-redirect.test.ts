import { describe, expect, it } from 'vitest';
import { signInRedirect } from './sign-in-redirect';

describe('signInRedirect', () => {
	it.each([
		['/o1/p1/documents/register', '/auth?returnTo=%2Fo1%2Fp1%2Fdocuments%2Fregister'],
		['/o1/p1/mail/inbox?tab=unread&q=a b', '/auth?returnTo=%2Fo1%2Fp1%2Fmail%2Finbox%3Ftab%3Dunread%26q%3Da%2520b'],
		['/dashboard', '/auth?returnTo=%2Fdashboard'],
		['/auth', null],
		['/auth/verify-email', null],
		['/public/abc', null],
		['/add-org', null],
		['/onboarding', null],
		['/onboarding/profile', null]
	])('%s → %s', (address, expected) => {
		expect(signInRedirect(new URL(address, 'http://x'))).toBe(expected);
	});
});
