import { request } from '$lib/platform/request';
import { answerErrors, NETWORK_ERROR, postJson, readAnswer } from './form-answer';
import { safeReturnTo } from './return-to';
import { validateForm, type FieldErrors } from '$lib/components/ui/form-field/validate';
import { resetPasswordSchema } from './schemas';

export const RESET_EMAIL_FAILED = 'Failed to send reset password email';

/** The dialog's button is enabled only for something that looks like an address. */
export function canRequestReset(email: string): boolean {
	const trimmed = email.trim();
	return trimmed !== '' && trimmed.includes('@');
}

export type ResetRequestOutcome = { ok: true } | { ok: false; error: string };

export async function requestPasswordReset(email: string): Promise<ResetRequestOutcome> {
	try {
		const response = await request('/api/auth/reset-password', postJson({ email: email.trim() }));
		const answer = await readAnswer(response);
		if (!response.ok || answer.success === false) return { ok: false, error: answer.error || RESET_EMAIL_FAILED };
		return { ok: true };
	} catch (error) {
		console.error('[Reset Password] Request failed', error);
		return { ok: false, error: RESET_EMAIL_FAILED };
	}
}

export interface NewPassword {
	token: string;
	password: string;
	confirmPassword: string;
}

export type ResetOutcome =
	| { kind: 'errors'; errors: FieldErrors; network?: boolean }
	| { kind: 'go'; target: string };

export async function confirmPasswordReset(values: NewPassword): Promise<ResetOutcome> {
	const checked = validateForm(resetPasswordSchema, values);
	if (!checked.ok) return { kind: 'errors', errors: checked.errors };
	try {
		const response = await request('/api/auth/reset-password/confirm', postJson(checked.data));
		const answer = await readAnswer(response);
		if (answer.success !== true) {
			return { kind: 'errors', errors: answerErrors(answer, 'password', 'Failed to reset password') };
		}
		return { kind: 'go', target: safeReturnTo(answer.redirectTo ?? '/auth') };
	} catch (error) {
		console.error('[Reset Password] Request failed', error);
		return { kind: 'errors', errors: { password: NETWORK_ERROR }, network: true };
	}
}
