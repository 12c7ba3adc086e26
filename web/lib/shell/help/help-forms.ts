import { failureText } from '$lib/api/answers';
import { request } from '$lib/platform/request';

export type HelpKind = 'support' | 'feedback' | 'refer';

export interface HelpForm {
	title: string;
	text: string;
	subjectLabel: string;
	subjectPlaceholder: string;
	messagePlaceholder: string;
	button: string;
	path: string;
	fallbackError: string;
	successLine: string;
}

export const HELP_FORMS: Record<HelpKind, HelpForm> = {
	support: {
		title: 'Support',
		text: "Describe the issue you're experiencing and we'll respond to your email as soon as possible.",
		subjectLabel: 'Subject',
		subjectPlaceholder: 'Brief description of your support request',
		messagePlaceholder: 'Detailed support request...',
		button: 'Submit Support Request',
		path: '/api/support',
		fallbackError: 'Failed to send support request',
		successLine: "We'll get back to you shortly!"
	},
	feedback: {
		title: 'Feedback',
		text: 'Share your thoughts, suggestions, or report issues to help us improve.',
		subjectLabel: 'Subject',
		subjectPlaceholder: 'Brief description of your feedback',
		messagePlaceholder: 'Detailed feedback...',
		button: 'Submit Feedback',
		path: '/api/feedback',
		fallbackError: 'Failed to send feedback',
		successLine: 'Thank you for your feedback!'
	},
	refer: {
		title: 'Refer & Earn',
		text: 'Refer and Earn is a program that helps put Quenby into the hands of those who need it, and rewards those who help us spread the word.',
		subjectLabel: 'Referral Organisation',
		subjectPlaceholder: 'Who are you referring Quenby to?',
		messagePlaceholder: 'Details of your referral...',
		button: 'Submit Referral',
		path: '/api/referandearn',
		fallbackError: 'Failed to send referral',
		successLine: 'Thank you for your help!'
	}
};

export interface HelpMessage {
	email: string;
	subject: string;
	message: string;
}

export function canSubmit(fields: HelpMessage, busy: boolean): boolean {
	return !busy && [fields.email, fields.subject, fields.message].every((value) => value.trim() !== '');
}

/** Sends the form; resolves with null on success or with the text to show under the form. */
export async function sendHelpMessage(form: HelpForm, fields: HelpMessage): Promise<string | null> {
	try {
		const response = await request(form.path, { method: 'POST', body: JSON.stringify(fields) });
		const answer: unknown = await response.json().catch(() => null);
		if (!response.ok || (answer as { success?: boolean } | null)?.success === false) {
			return failureText(answer, form.fallbackError);
		}
		return null;
	} catch {
		return form.fallbackError;
	}
}
