/** Permission templates: the catalogue, the permission pages, template changes and assignments. */
import { api, callService, type CallOptions, type ServiceResult } from './client';
import { loadScreenData } from './screen-data';

export type TemplateScope = 'project' | 'organisation';

export interface Permission {
	id: string;
	name: string;
	description?: string | null;
	category?: string | null;
}

export interface PermissionTemplate {
	id: string;
	name: string;
	description?: string | null;
	icon?: string | null;
	scope?: TemplateScope;
	organisationId?: string;
	projectId?: string | null;
	/** An organisation-level project template seen inside a project. */
	isBaseTemplate?: boolean;
	/** The service's owner template: full access, never edited. */
	isOwner?: boolean;
	dateCreated?: string;
}

export interface MatrixCell {
	templateId: string;
	templateName: string;
	value: boolean;
	isBaseTemplate?: boolean;
}

/** One permission with whether each template grants it. */
export interface MatrixRow extends Permission {
	templates: MatrixCell[];
}

/** A person in the assignment table; `id` is the membership the assignment names. */
export interface AssignmentUser {
	id: string;
	userId?: string;
	name?: string | null;
	email?: string | null;
	avatarUrl?: string | null;
	organisationName?: string | null;
	templateId?: string | null;
}

export interface ProjectPermissionsData {
	templates: PermissionTemplate[];
	rows: MatrixRow[];
	projectUsers: AssignmentUser[];
	/** The templates the caller may hand out. */
	assignableTemplateIds: string[];
}

export interface OrganisationPermissionsData {
	templates: PermissionTemplate[];
	rows: MatrixRow[];
	projectTemplates: PermissionTemplate[];
	projectTemplatePermissions: MatrixRow[];
	projectPermissions: Permission[];
	organisationUsers: AssignmentUser[];
	isHostAccountType: boolean;
	assignableTemplateIds: string[];
}

export const loadProjectPermissions = (organisationId: string, projectId: string) =>
	loadScreenData<ProjectPermissionsData>(api`/project/${organisationId}/${projectId}/permissions`, [
		'templates',
		'rows'
	]);

export const loadOrganisationPermissions = (organisationId: string) =>
	loadScreenData<OrganisationPermissionsData>(api`/organisation/${organisationId}/permissions`, ['templates', 'rows']);

export const INVALID_RESPONSE = 'Server returned an invalid response format. You may need to log in again.';

/**
 * Every permission operation confirms with `success: true`; an answer that is not JSON at all
 * (an expired session's page) gets its own text.
 */
async function permissionCall<T>(path: string, options: CallOptions): Promise<ServiceResult<T>> {
	const result = await callService<T>(path, { ...options, confirms: true });
	if (!result.ok && result.status !== 0 && result.answer === null) return { ...result, message: INVALID_RESPONSE };
	return result;
}

export const loadCatalogue = (scope: TemplateScope) =>
	permissionCall<{ permissions: Permission[] }>(api`/permissions/${scope}`, {
		fallback: `Failed to fetch ${scope} permissions`
	});

export interface TemplatePermission {
	permissionId: string;
	value: boolean;
	permission: Permission;
}

export const loadTemplatePermissions = (templateId: string) =>
	permissionCall<{ templatePermissions: TemplatePermission[] }>(api`/permissions/template/${templateId}/permissions`, {
		fallback: 'Failed to load permissions'
	});

export interface TemplateFields {
	name: string;
	description: string;
	icon: string;
	/** Only the granted ones. */
	permissions: { id: string; value: true }[];
}

export function createTemplate(
	scope: TemplateScope,
	fields: TemplateFields & { organisationId: string; projectId: string | null }
) {
	return permissionCall<{ templateId: string }>(api`/permissions/template/${scope}`, {
		method: 'POST',
		body: { ...fields, scope },
		fallback: `Failed to create ${scope} template`
	});
}

export const updateTemplate = (templateId: string, fields: TemplateFields) =>
	permissionCall(api`/permissions/template/${templateId}`, {
		method: 'PUT',
		body: fields,
		fallback: 'Failed to update template'
	});

export const renameTemplate = (templateId: string, name: string) =>
	permissionCall(api`/permissions/template/${templateId}`, {
		method: 'PATCH',
		body: { name },
		fallback: 'Failed to rename template'
	});

export const deleteTemplate = (templateId: string) =>
	permissionCall(api`/permissions/template/${templateId}`, {
		method: 'DELETE',
		fallback: 'Failed to delete template'
	});

/** Where an assignment applies: a project, or the organisation itself. */
export type AssignmentPlace = { projectId: string; organisationId: string } | { organisationId: string };

/** `templateId` empty for none. */
export function assignTemplate(place: AssignmentPlace, userId: string, templateId: string) {
	const scope = 'projectId' in place ? 'project' : 'organisation';
	return permissionCall(api`/permissions/${scope}/user-template`, {
		method: 'PUT',
		body: { userId, templateId, ...place },
		fallback: 'Failed to update user template'
	});
}
