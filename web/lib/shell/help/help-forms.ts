import * as shell from '$lib/api/shell';
import type { HelpKind, HelpMessage } from '$lib/api/shell';

export interface HelpForm {
	kind: HelpKind;
	title: string;
	text: string;
	subjectLabel: string;
	subjectPlaceholder: string;
	messagePlaceholder: string;
	button: string;
	fallbackError: string;
	successLine: string;
}

export const HELP_FORMS: Record<HelpKind, HelpForm> = {
	support: {
		kind: 'support',
		title: 'Support',
		text: "Describe the issue you're experiencing and we'll respond to your email as soon as possible.",
		subjectLabel: 'Subject',
		subjectPlaceholder: 'Brief description of your support request',
		messagePlaceholder: 'Detailed support request...',
		button: 'Submit Support Request',
		fallbackError: 'Failed to send support request',
		successLine: "We'll get back to you shortly!"
	},
	feedback: {
		kind: 'feedback',
		title: 'Feedback',
		text: 'Share your thoughts, suggestions, or report issues to help us improve.',
		subjectLabel: 'Subject',
		subjectPlaceholder: 'Brief description of your feedback',
		messagePlaceholder: 'Detailed feedback...',
		button: 'Submit Feedback',
		fallbackError: 'Failed to send feedback',
		successLine: 'Thank you for your feedback!'
	},
	refer: {
		kind: 'refer',
		title: 'Refer & Earn',
		text: 'Refer and Earn is a program that helps put Quenby into the hands of those who need it, and rewards those who help us spread the word.',
		subjectLabel: 'Referral Organisation',
		subjectPlaceholder: 'Who are you referring Quenby to?',
		messagePlaceholder: 'Details of your referral...',
		button: 'Submit Referral',
		fallbackError: 'Failed to send referral',
		successLine: 'Thank you for your help!'
	}
};

export function canSubmit(fields: HelpMessage, busy: boolean): boolean {
	return !busy && [fields.email, fields.subject, fields.message].every((value) => value.trim() !== '');
}

/** Sends the form; resolves with null on success or with the text to show under the form. */
export async function sendHelpMessage(form: HelpForm, fields: HelpMessage): Promise<string | null> {
	const result = await shell.sendHelpMessage(form.kind, fields, form.fallbackError);
	return result.ok ? null : result.message;
}
