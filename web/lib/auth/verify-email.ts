import { request } from '$lib/platform/request';
import { answerErrors, NETWORK_ERROR, postJson, readAnswer } from './form-answer';
import { safeReturnTo } from './return-to';
import { validateForm, type FieldErrors } from '$lib/components/ui/form-field/validate';
import { verifyEmailSchema } from './schemas';
import { postDeviceTimeZone } from './time-zone';

export const CODE_LENGTH = 6;
export const RESEND_FAILED = 'Failed to resend verification code';

export type VerifyOutcome = { kind: 'errors'; errors: FieldErrors } | { kind: 'go'; target: string };

export async function verifyEmail(email: string, token: string): Promise<VerifyOutcome> {
	const checked = validateForm(verifyEmailSchema, { email, token });
	if (!checked.ok) return { kind: 'errors', errors: checked.errors };
	try {
		const response = await request('/api/auth/verify-email', postJson(checked.data));
		const answer = await readAnswer(response);
		if (answer.success !== true) {
			return { kind: 'errors', errors: answerErrors(answer, 'token', 'Verification failed') };
		}
		await postDeviceTimeZone();
		return { kind: 'go', target: safeReturnTo(answer.redirectTo) };
	} catch (error) {
		console.error('[Verify Email] Request failed', error);
		return { kind: 'errors', errors: { token: NETWORK_ERROR } };
	}
}

export type ResendOutcome = { ok: true } | { ok: false; error: string };

export async function resendCode(email: string): Promise<ResendOutcome> {
	try {
		const response = await request('/api/auth/send-otp', postJson({ email }));
		const answer = await readAnswer(response);
		if (!response.ok || answer.success === false) return { ok: false, error: answer.error || RESEND_FAILED };
		return { ok: true };
	} catch (error) {
		console.error('[Verify Email] Resend failed', error);
		return { ok: false, error: RESEND_FAILED };
	}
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
