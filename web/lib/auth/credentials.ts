import { signIn } from '$lib/api/session';
import { answerErrors } from './form-answer';
import { safeReturnTo } from './return-to';
import type { FieldErrors } from '$lib/components/app/form-field/validate';
import { checkSignIn, type SignInMode } from './sign-in-rules';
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
	const checked = checkSignIn(mode, values);
	if (!checked.ok) return { kind: 'errors', errors: checked.errors };

	const result = await signIn(mode, { ...checked.data, returnTo: safeReturnTo(values.returnTo) }, FAILED);
	if (!result.ok) return { kind: 'errors', errors: answerErrors(result, 'email') };

	// Sign-up sets the zone when the address is verified; a log-in only fills in a missing one.
	if (mode === 'login') await postTimeZoneIfUnset();
	return { kind: 'go', target: safeReturnTo(result.answer.redirectTo ?? values.returnTo) };
}
