import { request } from '$lib/platform/request';
import { answerErrors, NETWORK_ERROR, postJson, readAnswer } from './form-answer';
import { safeReturnTo } from './return-to';
import { validateForm, type FieldErrors } from '$lib/components/ui/form-field/validate';
import { signInSchema, type SignInMode } from './schemas';
import { postTimeZoneIfUnset } from './time-zone';

export interface Credentials {
	email: string;
	password: string;
	returnTo?: string;
}

export type SubmitOutcome = { kind: 'errors'; errors: FieldErrors } | { kind: 'go'; target: string };

const FAILED = 'Something went wrong. Please try again.';

/**
 * Logs in or signs up. On success the caller loads `target` as a new page so that every
 * layout reloads with the session.
 */
export async function submitCredentials(mode: SignInMode, values: Credentials): Promise<SubmitOutcome> {
	const checked = validateForm(signInSchema(mode), values);
	if (!checked.ok) return { kind: 'errors', errors: checked.errors };

	try {
		const path = mode === 'login' ? '/api/auth/login' : '/api/auth/signup';
		const response = await request(path, postJson({ ...checked.data, returnTo: safeReturnTo(values.returnTo) }));
		const answer = await readAnswer(response);
		if (answer.success !== true) return { kind: 'errors', errors: answerErrors(answer, 'email', FAILED) };

		// Sign-up sets the zone when the address is verified; a log-in only fills in a missing one.
		if (mode === 'login') await postTimeZoneIfUnset();
		return { kind: 'go', target: safeReturnTo(answer.redirectTo ?? values.returnTo) };
	} catch (error) {
		console.error('[Auth] Sign-in request failed', error);
		return { kind: 'errors', errors: { email: NETWORK_ERROR } };
	}
}
