/** The workspace shell's operations: layouts, the sidebar's lists, favourites, search and help. */
import { api, getJson, loadPageData, sendAction, withQuery } from './client';
import type {
	LayoutHeader,
	OrganisationLayoutData,
	OrganisationSummary,
	ProjectLayoutData,
	ProjectSummary,
	RootLayoutData
} from './records';

export type RootLayoutAnswer = Partial<RootLayoutData> & { header?: LayoutHeader };

/** Confirmed with `success: true`; a 401 tells the caller to send the user to sign-in. */
export function getRootLayout() {
	return getJson<RootLayoutAnswer>(api`/layout`, { fallback: 'Failed to load the layout', confirms: true });
}

export function loadOrganisationLayoutData(organisationId: string) {
	return loadPageData<OrganisationLayoutData>({ path: api`/organisation/${organisationId}/layout` });
}

export function loadProjectLayoutData(organisationId: string, projectId: string) {
	return loadPageData<ProjectLayoutData>({ path: api`/project/${organisationId}/${projectId}/layout` });
}

export interface HeaderData {
	organisations?: OrganisationSummary[];
	projects?: ProjectSummary[];
}

export function getHeaderData() {
	return getJson<HeaderData>(api`/projects/info/header-data`, { fallback: 'Failed to load projects' });
}

/** One of the user's organisations as the user menu lists it. */
export interface UserOrganisation {
	organisationId: string;
	organisation: { name?: string | null; avatarUrl?: string | null; logoUrl?: string | null };
}

/** The answer is the list itself. */
export function getUserOrganisations() {
	return getJson<UserOrganisation[] | Record<string, unknown>>(api`/organisations/user`, {
		fallback: 'Failed to load organisations'
	});
}

export interface ActiveOrganisationAnswer {
	message?: string;
	organisationId?: string;
	organisationName?: string;
}

export const SWITCH_FAILED = 'Failed to set active organisation';

/** A refusal is read for its `error` only. */
export function setActiveOrganisation(organisationId: string) {
	return sendAction<ActiveOrganisationAnswer>(api`/settings/profile/organisation/set-active`, {
		body: { organisationId },
		fallback: SWITCH_FAILED,
		failure: ['error']
	});
}

export interface Favourite {
	id: string;
	name: string;
	url: string;
	description: string;
}

export function getFavourites() {
	return getJson<{ data?: Favourite[] }>(api`/favorites`, { fallback: 'Failed to load favourites', confirms: true });
}

export function addFavourite(fields: Omit<Favourite, 'id'>) {
	return sendAction<{ data?: Favourite }>(api`/favorites`, {
		body: fields,
		fallback: 'Failed to add favourite',
		confirms: true
	});
}

export function deleteFavourite(id: string) {
	return sendAction(withQuery(api`/favorites`, { id }), { method: 'DELETE', fallback: 'Failed to delete favourite' });
}

export type SearchCategory =
	'directory' | 'mail' | 'documents' | 'contracts' | 'procurement' | 'settings' | 'tools' | 'admin';

export interface SearchResult {
	id: string;
	title: string;
	subtitle?: string;
	/** Relative to the context, like navigation items. */
	url: string;
	category: SearchCategory;
}

export type SearchAnswer = Partial<Record<string, SearchResult[]>>;

export function searchAddress(query: string, ids: { organisationId?: string; projectId?: string }): string {
	return withQuery(api`/search`, {
		q: query,
		organisationId: ids.organisationId ?? '',
		projectId: ids.projectId || undefined
	});
}

export function search(query: string, ids: { organisationId?: string; projectId?: string }) {
	return getJson<{ results?: SearchAnswer }>(searchAddress(query, ids), { fallback: 'Search failed' });
}

export type HelpKind = 'support' | 'feedback' | 'refer';

export interface HelpMessage {
	email: string;
	subject: string;
	message: string;
}

const HELP_PATHS: Record<HelpKind, string> = {
	support: api`/support`,
	feedback: api`/feedback`,
	refer: api`/referandearn`
};

export function sendHelpMessage(kind: HelpKind, fields: HelpMessage, fallback: string) {
	return sendAction(HELP_PATHS[kind], { body: fields, fallback });
}
