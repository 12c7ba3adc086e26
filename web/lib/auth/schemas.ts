import { z } from 'zod';
import { emailPattern, Messages, newPasswordRules } from './sign-in-rules';

const email = z.string().regex(emailPattern, { error: Messages.invalidEmail });

/** The rules a new password must meet; reset leaves out the sign-up's special-character rule. */
const newPassword = newPasswordRules.reduce(
	(schema, [rule, message]) => schema.regex(rule, { error: message }),
	z.string()
);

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
