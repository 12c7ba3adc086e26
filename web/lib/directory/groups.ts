/** Distribution groups as the screen keeps them: its own copy, changed from each answer. */
import type { DistributionGroup, GroupFields, GroupMember, OrganisationUsers } from '$lib/api/distribution-groups';

export const GROUP_NAME_REQUIRED = 'Group name is required';

/** The fields to send, or the message refusing them before any request. */
export function groupFields(name: string, description: string): GroupFields | { error: string } {
	const trimmedName = name.trim();
	if (!trimmedName) return { error: GROUP_NAME_REQUIRED };
	const trimmedDescription = description.trim();
	return trimmedDescription ? { name: trimmedName, description: trimmedDescription } : { name: trimmedName };
}

export function withAddedMembers(group: DistributionGroup, added: readonly GroupMember[]): DistributionGroup {
	return { ...group, members: [...group.members, ...added], memberCount: group.memberCount + added.length };
}

export function withoutMember(group: DistributionGroup, memberId: string): DistributionGroup {
	const members = group.members.filter((member) => member.id !== memberId);
	if (members.length === group.members.length) return group;
	return { ...group, members, memberCount: Math.max(0, group.memberCount - 1) };
}

/** The picker's people by organisation, leaving out those already in the group. */
export function pickable(usersByOrg: readonly OrganisationUsers[], group: DistributionGroup): OrganisationUsers[] {
	const inGroup = new Set(group.members.map((member) => member.organisationUserId));
	return usersByOrg
		.map((organisation) => ({
			name: organisation.name,
			users: organisation.users.filter((user) => !inGroup.has(user.organisationUserId))
		}))
		.filter((organisation) => organisation.users.length > 0);
}
