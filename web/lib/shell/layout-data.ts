import type { OrganisationLayoutData, ProjectLayoutData, RootLayoutData } from '$lib/api/records';
import { getRootLayout, loadOrganisationLayoutData, loadProjectLayoutData } from '$lib/api/shell';
import { signInRedirect } from './sign-in-redirect';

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
	const result = await getRootLayout();
	if (!result.ok) {
		const target = result.status === 401 ? signInRedirect(url) : null;
		return target ? { redirect: target } : { data: current };
	}
	const answer = result.answer;
	if (!answer.header) return { data: current };
	return {
		data: { ...current, id: answer.id ?? current.id, user: answer.user ?? current.user, header: answer.header }
	};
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
	const answer = await loadOrganisationLayoutData(organisationId);
	return merge(
		current,
		answer,
		[
			'user',
			'users',
			'organisation',
			'projects',
			'organisationAccess',
			'orgPermissions',
			'organisationPermissionTemplates'
		],
		['isUsersPrimaryOrganisation', 'isHostAccountType', 'isHostOrganisation', 'pendingApplicationsCount']
	);
}

export async function loadProjectLayout(
	organisationId: string,
	projectId: string,
	current: Partial<ProjectLayoutData> = {}
): Promise<Partial<ProjectLayoutData>> {
	if (current.project && current.projectPermissions) return current;
	const answer = await loadProjectLayoutData(organisationId, projectId);
	return merge(
		current,
		answer,
		['project', 'projectAccess', 'projectPermissions'],
		['isHostOrganisation', 'pendingApprovalsCount']
	);
}
