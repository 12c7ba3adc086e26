import { z } from 'zod';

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

const email = z.email({ error: Messages.invalidEmail });

/** The rules a new password must meet; reset leaves out the special-character rule. */
const newPassword = z
	.string()
	.min(8, { error: Messages.passwordLength })
	.regex(/[A-Z]/, { error: Messages.passwordUpper })
	.regex(/[a-z]/, { error: Messages.passwordLower })
	.regex(/[0-9]/, { error: Messages.passwordDigit });

const returnTo = z.string().optional();

/**
 * Log-in only checks what can be wrong with any account's password: that one was typed.
 * Passwords set through reset have no special character, so the sign-up rules cannot apply here.
 */
export const loginSchema = z.object({
	email,
	password: z.string().min(1, { error: Messages.passwordRequired }),
	returnTo
});

export const signupSchema = z.object({
	email,
	password: newPassword.regex(/[^A-Za-z0-9]/, { error: Messages.passwordSpecial }),
	returnTo
});

export const resetPasswordSchema = z
	.object({ token: z.string(), password: newPassword, confirmPassword: z.string() })
	.refine((form) => form.password === form.confirmPassword, {
		error: Messages.passwordsDiffer,
		path: ['confirmPassword']
	});

export const verifyEmailSchema = z.object({
	email,
	token: z.string().length(6, { error: Messages.codeLength })
});

export function signInSchema(mode: SignInMode) {
	return mode === 'login' ? loginSchema : signupSchema;
}
