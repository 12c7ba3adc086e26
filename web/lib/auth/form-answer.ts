import type { SessionAnswer } from '$lib/api/session';
import type { FieldErrors } from '$lib/components/app/form-field/validate';

export const NETWORK_ERROR = 'Network error. Please try again.';

/**
 * A refused form's messages as the form shows them: the first message of each field the service
 * named, else the failure's text on the given field. A form that never reached the service
 * shows the network text.
 */
export function answerErrors(result: { status: number; answer: unknown; message: string }, field: string): FieldErrors {
	if (result.status === 0) return { [field]: NETWORK_ERROR };
	const answer = typeof result.answer === 'object' && result.answer !== null ? (result.answer as SessionAnswer) : {};
	const errors: FieldErrors = {};
	for (const [name, messages] of Object.entries(answer.form?.errors ?? {})) {
		const first = Array.isArray(messages) ? messages.find((text) => typeof text === 'string') : messages;
		if (typeof first === 'string' && first !== '') errors[name] = first;
	}
	if (Object.keys(errors).length > 0) return errors;
	return { [field]: result.message };
}
