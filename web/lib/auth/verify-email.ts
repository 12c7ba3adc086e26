import * as session from '$lib/api/session';
import { answerErrors } from './form-answer';
import { safeReturnTo } from './return-to';
import { validateForm, type FieldErrors } from '$lib/components/app/form-field/validate';
import { verifyEmailSchema } from './schemas';
import { postDeviceTimeZone } from './time-zone';

export const CODE_LENGTH = 6;
export const RESEND_FAILED = 'Failed to resend verification code';

export type VerifyOutcome = { kind: 'errors'; errors: FieldErrors } | { kind: 'go'; target: string };

export async function verifyEmail(email: string, token: string): Promise<VerifyOutcome> {
	const checked = validateForm(verifyEmailSchema, { email, token });
	if (!checked.ok) return { kind: 'errors', errors: checked.errors };
	const result = await session.verifyEmail(checked.data, 'Verification failed');
	if (!result.ok) return { kind: 'errors', errors: answerErrors(result, 'token') };
	await postDeviceTimeZone();
	return { kind: 'go', target: safeReturnTo(result.answer.redirectTo) };
}

export type ResendOutcome = { ok: true } | { ok: false; error: string };

export async function resendCode(email: string): Promise<ResendOutcome> {
	const result = await session.sendVerificationCode(email, RESEND_FAILED);
	return result.ok ? { ok: true } : { ok: false, error: result.message };
}

/**
 * The code form submits by itself when the sixth character arrives, once: typing while a
 * submission runs, or the same complete code again, starts nothing.
 */
export class CodeAutoSubmit {
	#running = false;
	#lastSubmitted: string | null = null;

	constructor(private readonly submit: (code: string) => Promise<unknown>) {}

	get running(): boolean {
		return this.#running;
	}

	/** Called on every change of the code input. */
	changed(code: string): void {
		if (code.length !== CODE_LENGTH) {
			this.#lastSubmitted = null;
			return;
		}
		if (code === this.#lastSubmitted) return;
		void this.run(code);
	}

	/** The button's submission; refused while one runs. */
	async run(code: string): Promise<void> {
		if (this.#running) return;
		this.#running = true;
		this.#lastSubmitted = code;
		try {
			await this.submit(code);
		} finally {
			this.#running = false;
		}
	}
}
