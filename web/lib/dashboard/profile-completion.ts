import type { DashboardUser } from '$lib/api/dashboard';

const FIELDS = [
	{ key: 'firstName', label: 'First Name' },
	{ key: 'lastName', label: 'Last Name' },
	{ key: 'phoneNumber', label: 'Phone Number' },
	{ key: 'dateOfBirth', label: 'Date of Birth' }
] as const;

export interface ProfileCompletion {
	percentage: number;
	missing: string[];
}

function filled(value: unknown): boolean {
	return typeof value === 'string' ? value.trim() !== '' : value !== null && value !== undefined;
}

export function profileCompletion(user: Partial<DashboardUser> | null | undefined): ProfileCompletion {
	const missing = FIELDS.filter((field) => !filled(user?.[field.key])).map((field) => field.label);
	const percentage = Math.round((100 * (FIELDS.length - missing.length)) / FIELDS.length);
	return { percentage, missing };
}

/** The card shows until the profile is complete or the user dismisses it. */
export function showProfileCard(
	user: Partial<DashboardUser> | null | undefined,
	dismissed: boolean | number | null | undefined
): boolean {
	return !dismissed && profileCompletion(user).percentage < 100;
}
