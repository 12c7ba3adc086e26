/** A project's companies and its distribution groups. */
import { api, sendAction } from './client';
import { loadScreenData } from './screen-data';
import type { Company } from './directory';

export const loadCompanies = (organisationId: string, projectId: string) =>
	loadScreenData<{ organisations: { organisations: Company[] } }>(
		api`/project/${organisationId}/${projectId}/directory/organisations`,
		['organisations']
	);

export interface GroupUser {
	id: string;
	firstName?: string | null;
	lastName?: string | null;
	email: string;
	avatarUrl?: string | null;
	avatarStorageKey?: string | null;
}

/** `id` is the membership (used to remove it); `organisationUserId` names the person. */
export interface GroupMember {
	id: string;
	organisationUserId: string;
	user: GroupUser;
}

export interface DistributionGroup {
	id: string;
	name: string;
	description?: string | null;
	memberCount: number;
	members: GroupMember[];
	dateCreated: string;
}

/** The project's people of one organisation. */
export interface OrganisationUsers {
	name: string;
	users: (GroupUser & { organisationUserId: string })[];
}

export interface GroupsData {
	groups: DistributionGroup[];
	usersByOrg: OrganisationUsers[];
	projectId: string;
	organisationId: string;
}

export const loadGroups = (organisationId: string, projectId: string) =>
	loadScreenData<GroupsData>(api`/project/${organisationId}/${projectId}/directory/distribution-groups`, [
		'groups',
		'usersByOrg'
	]);

/** Name trimmed, description trimmed and left out when empty. */
export interface GroupFields {
	name: string;
	description?: string;
}

export function createGroup(fields: GroupFields, projectId: string, organisationId: string) {
	return sendAction<{ group: DistributionGroup; message?: string }>(api`/directory/distribution-groups`, {
		body: { ...fields, projectId, organisationId },
		fallback: 'Failed to create group'
	});
}

export function updateGroup(groupId: string, fields: GroupFields) {
	return sendAction<{ group: DistributionGroup; message?: string }>(api`/directory/distribution-groups/${groupId}`, {
		method: 'PUT',
		body: fields,
		fallback: 'Failed to update group'
	});
}

export function deleteGroup(groupId: string) {
	return sendAction<{ message?: string }>(api`/directory/distribution-groups/${groupId}`, {
		method: 'DELETE',
		fallback: 'Failed to delete group'
	});
}

export function addGroupMembers(groupId: string, organisationUserIds: string[]) {
	return sendAction<{ addedMembers: GroupMember[]; message?: string }>(
		api`/directory/distribution-groups/${groupId}/members`,
		{ body: { organisationUserIds }, fallback: 'Failed to add members' }
	);
}

export function removeGroupMember(groupId: string, memberId: string) {
	return sendAction<{ message?: string }>(api`/directory/distribution-groups/${groupId}/members`, {
		method: 'DELETE',
		body: { memberIds: [memberId] },
		fallback: 'Failed to remove member'
	});
}
