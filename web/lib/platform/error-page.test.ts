import { describe, expect, it } from 'vitest';
import { errorCopy, isSuppressedError, shouldRedirectToSignIn } from './error-page';

describe('error page', () => {
	it.each([
		[404, 'Page Not Found', "The page you're looking for doesn't exist."],
		[403, 'Access Denied', "You don't have permission to access this resource."],
		[410, 'Link Expired', 'This link has expired and is no longer accessible.'],
		[500, 'Server Error', 'Something went wrong. Please try again later.'],
		[418, 'Something went wrong', 'Please try again or contact support if the problem persists.']
	])('%i → %s', (status, heading, sentence) => {
		expect(errorCopy(status)).toEqual({ heading, sentence });
	});

	it.each([
		[500, '/dashboard', true, true],
		[500, '/auth', true, false],
		[500, '/auth/verify-email', true, false],
		[500, '/authors', true, true],
		[404, '/dashboard', true, false],
		[500, '/dashboard', false, false]
	])('status %i at %s (native %s) sends to sign-in: %s', (status, path, native, expected) => {
		expect(shouldRedirectToSignIn(status, path, native)).toBe(expected);
	});

	it.each([
		['Unexpected end of JSON input', 'Internal Error', true, true],
		["Unexpected token '<'", 'Internal Error', true, true],
		['x', 'Not Found', true, true],
		['Unexpected token', 'Internal Error', false, false],
		['boom', 'Internal Error', true, false]
	])('"%s" / "%s" (native %s) suppressed: %s', (message, pageMessage, native, expected) => {
		expect(isSuppressedError(message, pageMessage, native)).toBe(expected);
	});
});
