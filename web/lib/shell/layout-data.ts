import type { OrganisationSummary, PermissionMap, ProjectSummary, RootLayoutData, User } from '$lib/api/records';
import { loadPageData } from '$lib/platform/page-data';
import { request } from '$lib/platform/request';
import { signInRedirect } from './sign-in-redirect';

/** The organisation record as the organisation layout carries it; the service sends more. */
export interface OrganisationRecord extends OrganisationSummary {
	accountType?: string;
	[field: string]: unknown;
}

/** The project record as the project layout carries it; the service sends more. */
export interface ProjectRecord {
	id: string;
	name: string;
	logo?: string | null;
	organisationId?: string;
	[field: string]: unknown;
}

export interface OrganisationLayoutData {
	user: User;
	users: unknown[];
	organisation: OrganisationRecord;
	projects: ProjectSummary[];
	organisationAccess: unknown;
	isUsersPrimaryOrganisation: boolean;
	isHostAccountType: boolean;
	isHostOrganisation: boolean;
	orgPermissions: PermissionMap;
	pendingApplicationsCount: number;
	organisationPermissionTemplates: unknown[];
}

export interface ProjectLayoutData {
	project: ProjectRecord;
	projectAccess: unknown;
	isHostOrganisation: boolean;
	projectPermissions: PermissionMap;
	pendingApprovalsCount?: number;
}

export type RootLayoutOutcome = { data: Partial<RootLayoutData> } | { redirect: string };

/**
 * The root layout's data. A 401 sends the user to sign-in (except on open pages); every other
 * failure keeps the data the page already had.
 */
export async function loadRootLayout(
	url: Pick<URL, 'pathname' | 'search'>,
	current: Partial<RootLayoutData> = {}
): Promise<RootLayoutOutcome> {
	if (current.header?.organisations) return { data: current };
	try {
		const response = await request('/api/layout', { headers: { Accept: 'application/json' } });
		if (!response.ok) {
			const target = response.status === 401 ? signInRedirect(url) : null;
			return target ? { redirect: target } : { data: current };
		}
		const answer = (await response.json()) as Partial<RootLayoutData> & { success?: boolean };
		if (answer.success !== true || !answer.header) return { data: current };
		return {
			data: { ...current, id: answer.id ?? current.id, user: answer.user ?? current.user, header: answer.header }
		};
	} catch (error) {
		console.warn('[layout] Failed to load the layout', error);
		return { data: current };
	}
}

/**
 * Copies `fields` from the answer onto the current data: the "filled" ones only when they hold a
 * value (an empty object or list still counts), the "given" ones whenever they are present.
 */
function merge<T extends object>(
	current: Partial<T>,
	answer: Partial<T>,
	filled: readonly (keyof T)[],
	given: readonly (keyof T)[]
): Partial<T> {
	const merged: Partial<T> = { ...current };
	for (const field of filled) if (answer[field]) merged[field] = answer[field];
	for (const field of given) if (answer[field] !== undefined) merged[field] = answer[field];
	return merged;
}

export async function loadOrganisationLayout(
	organisationId: string,
	current: Partial<OrganisationLayoutData> = {}
): Promise<Partial<OrganisationLayoutData>> {
	if (current.organisation && current.projects) return current;
	const answer = await loadPageData<OrganisationLayoutData>({
		path: `/api/organisation/${encodeURIComponent(organisationId)}/layout`
	});
	return merge(
		current,
		answer,
		['user', 'users', 'organisation', 'projects', 'organisationAccess', 'orgPermissions', 'organisationPermissionTemplates'],
		['isUsersPrimaryOrganisation', 'isHostAccountType', 'isHostOrganisation', 'pendingApplicationsCount']
	);
}

export async function loadProjectLayout(
	organisationId: string,
	projectId: string,
	current: Partial<ProjectLayoutData> = {}
): Promise<Partial<ProjectLayoutData>> {
	if (current.project && current.projectPermissions) return current;
	const answer = await loadPageData<ProjectLayoutData>({
		path: `/api/project/${encodeURIComponent(organisationId)}/${encodeURIComponent(projectId)}/layout`
	});
	return merge(current, answer, ['project', 'projectAccess', 'projectPermissions'], ['isHostOrganisation', 'pendingApprovalsCount']);
}
