import * as session from '$lib/api/session';
import { answerErrors } from './form-answer';
import { safeReturnTo } from './return-to';
import { validateForm, type FieldErrors } from '$lib/components/app/form-field/validate';
import { resetPasswordSchema } from './schemas';

export const RESET_EMAIL_FAILED = 'Failed to send reset password email';

/** The dialog's button is enabled only for something that looks like an address. */
export function canRequestReset(email: string): boolean {
	const trimmed = email.trim();
	return trimmed !== '' && trimmed.includes('@');
}

export type ResetRequestOutcome = { ok: true } | { ok: false; error: string };

export async function requestPasswordReset(email: string): Promise<ResetRequestOutcome> {
	const result = await session.requestPasswordReset(email.trim(), RESET_EMAIL_FAILED);
	return result.ok ? { ok: true } : { ok: false, error: result.message };
}

export interface NewPassword {
	token: string;
	password: string;
	confirmPassword: string;
}

export type ResetOutcome = { kind: 'errors'; errors: FieldErrors; network?: boolean } | { kind: 'go'; target: string };

export async function confirmPasswordReset(values: NewPassword): Promise<ResetOutcome> {
	const checked = validateForm(resetPasswordSchema, values);
	if (!checked.ok) return { kind: 'errors', errors: checked.errors };
	const result = await session.confirmPasswordReset(checked.data, 'Failed to reset password');
	if (!result.ok) {
		const errors = answerErrors(result, 'password');
		return result.status === 0 ? { kind: 'errors', errors, network: true } : { kind: 'errors', errors };
	}
	return { kind: 'go', target: safeReturnTo(result.answer.redirectTo ?? '/auth') };
}
