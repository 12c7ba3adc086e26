/** An organisation's own directory: its members, adding and creating accounts, and applications. */
import { api, sendAction } from './client';
import { loadScreenData } from './screen-data';
import type { AddAnswer, Person } from './directory';

/** A member as the organisation lists them: a Person with the organisation's template. */
export interface OrganisationMember extends Person {
	organisationId: string;
	organisationPermissionTemplateId?: string | null;
}

export const loadOrganisationDirectory = (organisationId: string) =>
	loadScreenData<{ members: OrganisationMember[] }>(api`/organisation/${organisationId}/directory`, ['members']);

/** An account that may be added to the organisation. */
export interface OrganisationCandidate {
	id: string;
	firstName: string;
	lastName?: string | null;
	email: string;
	avatarUrl?: string | null;
	/** The account's active organisation. */
	organisation: { name: string } | null;
	organisationMemberships: { name: string }[];
	dateCreated: string;
}

export const loadOrganisationCandidates = (organisationId: string) =>
	loadScreenData<{ data: OrganisationCandidate[] }>(api`/organisation/${organisationId}/directory/add`, ['data']);

export function removeFromOrganisation(organisationId: string, userId: string, fallback: string) {
	return sendAction(api`/directory/organisations/${organisationId}/users/${userId}`, {
		method: 'DELETE',
		fallback,
		failure: ['message', 'error']
	});
}

/** One account (`{userId}`) or several (`{userIds}`). */
export function addToOrganisation(organisationId: string, userIds: string[], fallback: string) {
	const body = userIds.length === 1 ? { userId: userIds[0] } : { userIds };
	return sendAction<{ type?: string; message?: string }>(api`/directory/organisations/${organisationId}/users/add`, {
		body,
		fallback,
		failure: ['message', 'error']
	});
}

export interface OrganisationAccount {
	email: string;
	firstName: string;
	lastName: string;
	jobTitle: string;
	permissionTemplateId?: string;
}

export function addOrCreate(organisationId: string, account: OrganisationAccount) {
	return sendAction<AddAnswer>(api`/directory/organisations/${organisationId}/users/add-or-create`, {
		body: account,
		fallback: 'Failed to add user to organisation',
		failure: ['message', 'error']
	});
}

export type ApplicationStatus = 'pending' | 'approved' | 'rejected';

export interface UserApplication {
	id: string;
	userId: string;
	userFirstName: string;
	userLastName?: string | null;
	userEmail: string;
	userAvatarUrl?: string | null;
	/** `user_request`: the person asked; `project_admin`: a project administrator placed them. */
	source: 'user_request' | 'project_admin';
	projectName?: string | null;
	initiatorFirstName?: string | null;
	initiatorLastName?: string | null;
	status: ApplicationStatus;
	message?: string | null;
	adminResponse?: string | null;
	reviewedAt?: string | null;
	dateCreated: string;
}

export interface ApplicationTemplate {
	id: string;
	name: string;
	description?: string | null;
	permissionCount: number;
}

export interface ApplicationsData {
	organisation: { id: string; name: string };
	applications: UserApplication[];
	permissionTemplates: ApplicationTemplate[];
}

export const loadApplications = (organisationId: string) =>
	loadScreenData<ApplicationsData>(api`/organisation/${organisationId}/user-applications`, [
		'organisation',
		'applications',
		'permissionTemplates'
	]);

/** Without a template the body carries no `permissionTemplateId` at all. */
export interface ApprovalBody {
	applicationId: string;
	permissionTemplateId?: string;
	adminResponse?: string;
}

export function approveApplication(organisationId: string, body: ApprovalBody) {
	return sendAction<{ message?: string }>(api`/organisations/${organisationId}/user-applications/approve`, {
		body,
		fallback: 'Failed to approve application'
	});
}

export function rejectApplication(organisationId: string, body: { applicationId: string; adminResponse?: string }) {
	return sendAction<{ message?: string }>(api`/organisations/${organisationId}/user-applications/reject`, {
		body,
		fallback: 'Failed to reject application'
	});
}
