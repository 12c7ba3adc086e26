import type { FieldErrors } from '$lib/components/ui/form-field/validate';

export const NETWORK_ERROR = 'Network error. Please try again.';

export interface AuthAnswer {
	success?: boolean;
	redirectTo?: string;
	returnTo?: string;
	error?: string;
	message?: string;
	form?: { errors?: Record<string, unknown> };
}

/** Reads an answer body; anything that is not a JSON object counts as an empty answer. */
export async function readAnswer(response: Response): Promise<AuthAnswer> {
	try {
		const body: unknown = await response.json();
		return typeof body === 'object' && body !== null ? (body as AuthAnswer) : {};
	} catch {
		return {};
	}
}

/**
 * A failed answer's messages as the form shows them: the first message of each field the
 * service named, else its `error` (or the fallback text) on the given field.
 */
export function answerErrors(answer: AuthAnswer, field: string, fallback: string): FieldErrors {
	const errors: FieldErrors = {};
	for (const [name, messages] of Object.entries(answer.form?.errors ?? {})) {
		const first = Array.isArray(messages) ? messages.find((text) => typeof text === 'string') : messages;
		if (typeof first === 'string' && first !== '') errors[name] = first;
	}
	if (Object.keys(errors).length > 0) return errors;
	return { [field]: typeof answer.error === 'string' && answer.error !== '' ? answer.error : fallback };
}

export function postJson(body: unknown): { method: 'POST'; body: string; headers: Record<string, string> } {
	return { method: 'POST', body: JSON.stringify(body), headers: { 'Content-Type': 'application/json', Accept: 'application/json' } };
}
