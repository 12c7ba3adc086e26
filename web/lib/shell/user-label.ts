import type { User } from '$lib/api/records';

type Named = Pick<User, 'firstName' | 'lastName'> | null | undefined;

/** Shown when the user has no name at all. */
export const PLACEHOLDER_INITIALS = 'QU';

export function userInitials(user: Named): string {
	const letters = [user?.firstName, user?.lastName]
		.map((name) => name?.trim().charAt(0) ?? '')
		.filter((letter) => letter !== '')
		.join('');
	return letters === '' ? PLACEHOLDER_INITIALS : letters.toUpperCase();
}

export function userFullName(user: Named): string {
	const name = [user?.firstName, user?.lastName]
		.map((part) => part?.trim() ?? '')
		.filter((part) => part !== '')
		.join(' ');
	return name === '' ? 'Guest' : name;
}
