import { describe, expect, it } from 'vitest';
import { validateForm as validate } from '$lib/components/app/form-field/validate';
import { resetPasswordSchema, verifyEmailSchema } from './schemas';
import { checkSignIn, Messages } from './sign-in-rules';

const email = 'ada@example.com';

describe('sign-in form', () => {
	it.each([
		['signup', { email, password: 'short1A!' }, {}],
		['signup', { email: 'not-an-email', password: 'short1A!' }, { email: Messages.invalidEmail }],
		['signup', { email, password: 'Sh1!' }, { password: Messages.passwordLength }],
		['signup', { email, password: 'lower1!xx' }, { password: Messages.passwordUpper }],
		['signup', { email, password: 'UPPER1!XX' }, { password: Messages.passwordLower }],
		['signup', { email, password: 'NoDigits!' }, { password: Messages.passwordDigit }],
		['signup', { email, password: 'Abcdefg1' }, { password: Messages.passwordSpecial }],
		['signup', { email: '', password: '' }, { email: Messages.invalidEmail, password: Messages.passwordLength }],
		['login', { email, password: 'Abcdefg1' }, {}],
		['login', { email, password: 'x' }, {}],
		['login', { email, password: '' }, { password: Messages.passwordRequired }],
		['login', { email: 'ada@', password: 'x' }, { email: Messages.invalidEmail }]
	] as const)('%s %j → %j', (mode, values, expected) => {
		const result = checkSignIn(mode, { ...values, returnTo: '/x' });
		expect(result.ok ? {} : result.errors).toEqual(expected);
	});
});

describe('new-password form', () => {
	it.each([
		[{ password: 'Abcdefg1', confirmPassword: 'Abcdefg1' }, {}],
		[{ password: 'Abcdefg1', confirmPassword: 'Abcdefg2' }, { confirmPassword: Messages.passwordsDiffer }],
		[{ password: 'abcdefg1', confirmPassword: 'abcdefg1' }, { password: Messages.passwordUpper }],
		[{ password: 'ABCDEFG1', confirmPassword: 'ABCDEFG1' }, { password: Messages.passwordLower }],
		[{ password: 'Abcdefgh', confirmPassword: 'Abcdefgh' }, { password: Messages.passwordDigit }],
		[{ password: 'Ab1', confirmPassword: 'Ab1' }, { password: Messages.passwordLength }]
	])('%j → %j', (values, expected) => {
		const result = validate(resetPasswordSchema, { token: 't', ...values });
		expect(result.ok ? {} : result.errors).toEqual(expected);
	});

	it('a password set through reset is accepted at log-in but would fail the sign-up rules', () => {
		const password = 'Abcdefg1';
		expect(validate(resetPasswordSchema, { token: 't', password, confirmPassword: password }).ok).toBe(true);
		expect(checkSignIn('login', { email, password }).ok).toBe(true);
		expect(checkSignIn('signup', { email, password }).ok).toBe(false);
	});
});

describe('verification form', () => {
	it.each([
		['123456', {}],
		['12345', { token: Messages.codeLength }],
		['1234567', { token: Messages.codeLength }]
	])('%s → %j', (token, expected) => {
		const result = validate(verifyEmailSchema, { email, token });
		expect(result.ok ? {} : result.errors).toEqual(expected);
	});
});
