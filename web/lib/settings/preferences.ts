/** The preferences page's fixed lists. */

export const LANGUAGES: readonly { value: string; label: string }[] = [
	{ value: 'en', label: 'English' },
	{ value: 'fr', label: 'French' },
	{ value: 'de', label: 'German' },
	{ value: 'es', label: 'Spanish' },
	{ value: 'pt', label: 'Portuguese' },
	{ value: 'ru', label: 'Russian' },
	{ value: 'ja', label: 'Japanese' },
	{ value: 'ko', label: 'Korean' },
	{ value: 'zh', label: 'Chinese' }
];

export interface CommunicationSwitch {
	key: 'transactionalEmails' | 'securityEmails' | 'marketingEmails' | 'newsletterEmails' | 'productUpdates';
	label: string;
	description: string;
	default: boolean;
}

export const COMMUNICATION_SWITCHES: readonly CommunicationSwitch[] = [
	{
		key: 'transactionalEmails',
		label: 'Transactional emails',
		description: 'Receive emails about your account activity and transactions.',
		default: true
	},
	{
		key: 'securityEmails',
		label: 'Security emails',
		description: 'Receive important security updates and notifications.',
		default: true
	},
	{
		key: 'marketingEmails',
		label: 'Marketing emails',
		description: 'Receive emails about new products, features, and promotions.',
		default: false
	},
	{
		key: 'newsletterEmails',
		label: 'Newsletter',
		description: 'Receive our monthly newsletter with industry insights and tips.',
		default: false
	},
	{
		key: 'productUpdates',
		label: 'Product updates',
		description: 'Receive emails about product updates and new features.',
		default: false
	}
];

/** All five switches, each as stored or at its default. */
export function communicationValues(stored: Partial<Record<string, unknown>> | undefined): Record<string, boolean> {
	return Object.fromEntries(
		COMMUNICATION_SWITCHES.map((entry) => [
			entry.key,
			typeof stored?.[entry.key] === 'boolean' ? (stored[entry.key] as boolean) : entry.default
		])
	);
}
