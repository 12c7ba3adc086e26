import type { TeamMember } from '$lib/api/dashboard';

/** With no list every member shows; a list, even an empty one, shows only those on it. */
export function visibleMembers(
	members: readonly TeamMember[],
	visibleIds: readonly string[] | null | undefined
): TeamMember[] {
	if (visibleIds === null || visibleIds === undefined) return [...members];
	const wanted = new Set(visibleIds);
	return members.filter((member) => wanted.has(member.organisationUserId));
}

/** The ids checked when the visibility dialog opens. */
export function checkedMemberIds(
	members: readonly TeamMember[],
	visibleIds: readonly string[] | null | undefined
): Set<string> {
	return new Set(visibleMembers(members, visibleIds).map((member) => member.organisationUserId));
}

/** Saved in member order so the card keeps the directory's order. */
export function visibilityToSave(members: readonly TeamMember[], checked: ReadonlySet<string>): string[] {
	return members.filter((member) => checked.has(member.organisationUserId)).map((member) => member.organisationUserId);
}

export function memberName(member: TeamMember): string {
	const name = [member.firstName, member.lastName].filter((part) => part && part.trim() !== '').join(' ');
	return name || member.email || 'Unknown';
}

export function memberInitials(member: TeamMember): string {
	const initials = [member.firstName, member.lastName].map((part) => part?.trim().charAt(0) ?? '').join('');
	return (initials || member.email?.charAt(0) || '?').toUpperCase();
}
