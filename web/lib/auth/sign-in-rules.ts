import type { FieldErrors, Validation } from '$lib/components/app/form-field/validate';

// The sign-in page is the first screen most people see, so its rules are plain checks rather than
// schemas: the schema library would more than double what the page loads.

export type SignInMode = 'login' | 'signup';

export const Messages = {
	invalidEmail: 'Invalid email address',
	passwordRequired: 'Password is required',
	passwordLength: 'Password must be at least 8 characters',
	passwordUpper: 'Password must contain at least one uppercase letter',
	passwordLower: 'Password must contain at least one lowercase letter',
	passwordDigit: 'Password must contain at least one number',
	passwordSpecial: 'Password must contain at least one special character',
	passwordsDiffer: "Passwords don't match",
	codeLength: 'Verification code must be 6 digits'
} as const;

/** The address pattern the other forms' schemas use, so every form accepts the same addresses. */
export const emailPattern =
	/^(?:[A-Za-z0-9_'+-]+\.)*[A-Za-z0-9_'+-]*[A-Za-z0-9_+-]@(?:[A-Za-z0-9][A-Za-z0-9-]*\.)+[A-Za-z]{2,}$/;

/** The rules a new password must meet, in the order their messages are shown. */
export const newPasswordRules: [RegExp, string][] = [
	[/^[^]{8,}$/, Messages.passwordLength],
	[/[A-Z]/, Messages.passwordUpper],
	[/[a-z]/, Messages.passwordLower],
	[/[0-9]/, Messages.passwordDigit]
];

const signUpPasswordRules: [RegExp, string][] = [...newPasswordRules, [/[^A-Za-z0-9]/, Messages.passwordSpecial]];

export interface SignInValues {
	email: string;
	password: string;
	returnTo?: string;
}

/**
 * Log-in only checks what can be wrong with any account's password: that one was typed.
 * Passwords set through reset have no special character, so the sign-up rules cannot apply there.
 */
export function checkSignIn(mode: SignInMode, values: SignInValues): Validation<SignInValues> {
	const errors: FieldErrors = {};
	if (!emailPattern.test(values.email)) errors.email = Messages.invalidEmail;
	const failed =
		mode === 'login'
			? values.password.length === 0 && Messages.passwordRequired
			: signUpPasswordRules.find(([rule]) => !rule.test(values.password))?.[1];
	if (failed) errors.password = failed;
	return Object.keys(errors).length > 0 ? { ok: false, errors } : { ok: true, data: values, errors };
}
