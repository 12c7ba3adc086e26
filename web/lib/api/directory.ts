/** A project's directory: its people and companies, adding and creating accounts, removing people. */
import { api, getJson, sendAction, withQuery } from './client';
import { loadScreenData } from './screen-data';
import type { PermissionTemplate } from './permissions';

/** A company as one person's record names it. */
export interface CompanySummary {
	id: string;
	name: string;
	description?: string | null;
	discipline?: string | null;
	avatarUrl?: string | null;
	dateCreated?: string | null;
}

/** One member of one project's directory, addressed by `organisationUserId`. */
export interface Person {
	id: string;
	organisationUserId: string;
	firstName: string;
	lastName?: string | null;
	email: string;
	jobTitle?: string | null;
	phoneNumber?: string | null;
	dateOfBirth?: string | null;
	avatarStorageKey?: string | null;
	avatarUrl?: string | null;
	organisation: CompanySummary | null;
	/** `pending` or `unaffiliated` are shown; other values are not. */
	organisationUserStatus?: string | null;
	projectPermissionTemplateId?: string | null;
	permissionTemplateName?: string | null;
	dateCreated: string;
}

export interface CompanyMember {
	id: string;
	name?: string | null;
	email: string;
	organisation?: string | null;
	firstName?: string | null;
	lastName?: string | null;
	avatarUrl?: string | null;
	avatarStorageKey?: string | null;
}

/** An organisation as listed in a project's directory. */
export interface Company {
	id: string;
	name: string;
	description?: string | null;
	discipline?: string | null;
	logoUrl?: string | null;
	accountingLink?: { provider: string; externalName: string } | null;
	memberCount: number;
	members: CompanyMember[];
	dateCreated: string;
	/** Joining it needs its administrators' approval. */
	requiresApproval?: boolean;
}

export interface PeopleData {
	directory: {
		users: Person[];
		projectPermissionTemplates: PermissionTemplate[];
		organisations: Company[];
	};
}

export const loadPeople = (organisationId: string, projectId: string) =>
	loadScreenData<PeopleData>(api`/project/${organisationId}/${projectId}/directory/people`, ['directory']);

/** A person who may be added to the project. */
export interface Candidate {
	uniqueId: string;
	organisationUserId: string;
	id: string;
	fullName: string;
	email: string;
	firstName: string;
	lastName?: string | null;
	jobTitle?: string | null;
	/** The organisation's name. */
	organisation: string;
	dateJoined: string;
	inProject: boolean;
	avatarUrl?: string | null;
	projectPermissionTemplateId?: string | null;
}

export interface AddPeopleData {
	data: Candidate[];
	templates: PermissionTemplate[];
}

export const loadAddPeople = (organisationId: string, projectId: string) =>
	loadScreenData<AddPeopleData>(api`/project/${organisationId}/${projectId}/directory/people/add`, [
		'data',
		'templates'
	]);

export interface LookupAnswer {
	exists: boolean;
	alreadyInProject?: boolean;
	/** Answered when the lookup names no project (the organisation's own directory). */
	alreadyInOrganisation?: boolean;
	user?: { id: string; firstName: string; lastName?: string | null; jobTitle?: string | null };
	organisationMemberships?: { organisationId: string }[];
}

export interface LookupScope {
	organisationId: string;
	/** Without it the lookup answers for the organisation's own directory. */
	projectId?: string;
}

/** Null when the lookup failed (the caller clears what it showed). */
export async function lookupUser(email: string, scope: LookupScope, signal?: AbortSignal) {
	const result = await getJson<LookupAnswer>(
		withQuery(api`/directory/lookup-user`, { email, organisationId: scope.organisationId, projectId: scope.projectId }),
		{ fallback: 'Lookup failed', signal }
	);
	return result.ok ? result.answer : null;
}

export interface NewAccount {
	email: string;
	firstName: string;
	lastName: string;
	jobTitle: string;
	organisationId: string;
	projectPermissionTemplateId: string;
}

/** Both outcomes are read from `success`, `info` and `message`. */
export interface AddAnswer {
	success?: boolean;
	info?: boolean;
	message?: string;
}

export function createAndAdd(projectId: string, account: NewAccount, fallback = 'Failed to add user to project') {
	return sendAction<AddAnswer>(api`/directory/${projectId}/users/create-and-add`, {
		body: account,
		fallback,
		failure: ['message', 'error']
	});
}

export interface NewOrganisation {
	organisationName: string;
	organisationDescription: string;
	businessNumber: string;
	discipline: string;
	directorEmail: string;
	directorFirstName: string;
	directorLastName: string;
	directorJobTitle: string;
	projectId: string;
	projectPermissionTemplateId: string;
}

export function createWithDirector(body: NewOrganisation) {
	return sendAction<{ message?: string; organisationId?: string }>(api`/directory/organisations/create-with-director`, {
		body,
		fallback: 'Failed to create organisation',
		failure: ['message', 'error']
	});
}

export function addExistingPeople(projectId: string, userOrgUserIds: string[], projectPermissionTemplateId: string) {
	return sendAction<{ type?: string; message?: string }>(api`/directory/${projectId}/users/add`, {
		body: { userOrgUserIds, projectPermissionTemplateId },
		fallback: 'Failed to add user(s) to project',
		failure: ['message', 'error']
	});
}

export function removeFromProject(projectId: string, organisationUserId: string, fallback: string) {
	return sendAction(api`/directory/${projectId}/users/${organisationUserId}`, {
		method: 'DELETE',
		fallback,
		failure: ['message', 'error']
	});
}
