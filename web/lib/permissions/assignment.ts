/** The user-to-template assignment table: search, grouping by organisation, and its labels. */
import type { AssignmentUser } from '$lib/api/permissions';

export const UNKNOWN_ORGANISATION = 'Unknown Organisation';

/** Search over name, e-mail and organisation name, any case. */
export function matchesSearch(user: AssignmentUser, search: string): boolean {
	const wanted = search.trim().toLowerCase();
	if (!wanted) return true;
	return [user.name, user.email, user.organisationName].some((text) => (text ?? '').toLowerCase().includes(wanted));
}

export interface OrganisationGroup {
	name: string;
	users: AssignmentUser[];
}

/** The matching users under a heading per organisation, in the order the organisations first appear. */
export function groupByOrganisation(users: readonly AssignmentUser[], search: string): OrganisationGroup[] {
	const groups = new Map<string, AssignmentUser[]>();
	for (const user of users) {
		if (!matchesSearch(user, search)) continue;
		const name = user.organisationName?.trim() || UNKNOWN_ORGANISATION;
		groups.set(name, [...(groups.get(name) ?? []), user]);
	}
	return [...groups].map(([name, members]) => ({ name, users: members }));
}

/** Initials of up to two words of the name, else "U". */
export function assignmentInitials(name: string | null | undefined): string {
	const words = (name ?? '').trim().split(/\s+/).filter(Boolean).slice(0, 2);
	return words.length === 0 ? 'U' : words.map((word) => word.charAt(0).toUpperCase()).join('');
}

export function emptyText(search: string, scope: 'project' | 'organisation'): string {
	if (search.trim()) return 'No users found matching the search criteria.';
	return scope === 'project' ? 'No users found in this project.' : 'No users found in this organization.';
}
