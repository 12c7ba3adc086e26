/** The dashboards, their cards and the open-items and recent-activity pages. */
import { api, getJson, loadPageData, sendAction } from './client';

export type OpenItemType = 'mail' | 'document' | 'procurement' | 'contract';

export interface OpenItem {
	id: string;
	type: OpenItemType;
	title: string;
	status: string;
	dueDate: string | null;
	url: string;
	assignedToUser: boolean;
}

export type ActivityType =
	'mail' | 'document' | 'procurement' | 'contract' | 'photo' | 'workflow' | 'progress_claim' | 'variation';

export interface ActivityItem {
	id: string;
	type: ActivityType;
	title: string;
	action: string;
	userName: string;
	timestamp: string;
	url: string;
	assignedToUser: boolean;
}

export type WeatherCondition = 'sunny' | 'rainy' | 'cloudy' | 'partly-cloudy' | 'stormy';

export interface WeatherDay {
	date: string;
	condition: WeatherCondition | string;
	temperature: number;
	high: number;
	low: number;
	humidity: number;
	windSpeed: number;
}

export interface WeatherAnswer {
	hasAddress: boolean;
	weather?: WeatherDay[];
	message?: string;
}

export type CardId = 'team' | 'open-items' | 'recent' | 'message' | 'weather' | 'program';

export interface CardPlacement {
	cardId: CardId;
	visible: boolean;
	order: number;
}

export interface CustomLink {
	id: string;
	name: string;
	url: string;
}

export interface DashboardConfig {
	layout?: CardPlacement[];
	customLinks?: CustomLink[];
	visibleTeamMembers?: string[] | null;
}

export interface TeamMember {
	organisationUserId: string;
	firstName?: string | null;
	lastName?: string | null;
	email?: string | null;
	avatarStorageKey?: string | null;
	avatarUrl?: string | null;
	organisationName?: string | null;
	role?: string | null;
}

export interface SetupItem {
	id?: string;
	title?: string;
	label?: string;
	href?: string | null;
	completed?: boolean;
}

export interface SetupProgress {
	dismissed?: boolean;
	items?: SetupItem[];
	completed?: number;
	total?: number;
	percentage?: number;
}

export interface ProjectAddress {
	streetAddress1?: string | null;
	city?: string | null;
	state?: string | null;
	postalCode?: string | null;
	country?: string | null;
}

export interface ProjectDashboardData {
	project: { id?: string; projectId?: string; name: string; logo?: string | null };
	projectPhotoUrl?: string | null;
	projectAddress?: ProjectAddress | null;
	teamMembers: TeamMember[];
	openItems: OpenItem[];
	recentActivity: ActivityItem[];
	dashboardMessage?: { content?: string | null } | null;
	dashboardConfig?: DashboardConfig | null;
	setupProgress?: SetupProgress | null;
	temperature?: number | null;
}

export interface MailStatistics {
	total: number;
	overdue: number;
	due0to7Days: number;
	due7PlusDays: number;
}

export interface DashboardProject {
	id: string;
	name: string;
	description?: string | null;
	projectPhoto?: string | null;
	dateCreated?: string | null;
	location?: {
		latitude?: number | string | null;
		longitude?: number | string | null;
		address?: ProjectAddress | null;
	} | null;
	mailStatistics?: MailStatistics | null;
}

export interface DashboardOrganisation {
	id: string;
	name: string;
	logo?: string | null;
	photoUrl?: string | null;
	projects: DashboardProject[];
}

export type DashboardViewMode = 'list' | 'tile' | 'detailed' | 'map';

export interface DashboardUser {
	id: string;
	firstName?: string | null;
	lastName?: string | null;
	email?: string | null;
	phoneNumber?: string | null;
	dateOfBirth?: string | null;
	timeZone?: string | null;
}

export interface PersonalDashboardData {
	organisations: DashboardOrganisation[];
	user: DashboardUser;
	userPreferences?: {
		dashboardViewMode?: DashboardViewMode | null;
		dismissedProfileCard?: boolean | number | null;
	} | null;
}

export interface OrganisationDashboardData {
	organisation: { id: string; name: string; accountType?: string; logo?: string | null } | null;
	organisationPhotoUrl?: string | null;
	projects: { id: string; name: string; description?: string | null; dateCreated?: string | null }[];
	accountType?: string;
	userActiveOrgId?: string | null;
	isOrgAdmin?: boolean;
	setupProgress?: SetupProgress | null;
}

export type DashboardLoad =
	{ dashboard: Partial<PersonalDashboardData>; error: null } | { dashboard: null; error: string; status: number };

/**
 * The personal dashboard, or why it could not be loaded: a failed load must never read as "no
 * organisations", which would invite creating a duplicate one.
 */
export async function loadPersonalDashboard(): Promise<DashboardLoad> {
	const result = await getJson<Partial<PersonalDashboardData>>(api`/dashboard`, { fallback: '', confirms: true });
	if (result.ok) return { dashboard: result.answer, error: null };
	return { dashboard: null, error: failureReason(result), status: result.status };
}

export function loadOrganisationDashboard(organisationId: string) {
	return loadPageData<OrganisationDashboardData>({ path: api`/organisation/${organisationId}/dashboard` });
}

export function loadProjectDashboard(organisationId: string, projectId: string) {
	return loadPageData<ProjectDashboardData>({ path: api`/project/${organisationId}/${projectId}/dashboard` });
}

export type ListLoad<T> = { items: T[]; error: null } | { items: null; error: string };

/** The reason a page shows under "Failed to load ...". */
function failureReason(result: { status: number; message: string }): string {
	return result.status === 0 ? 'Network error' : result.message || `The service answered ${result.status}`;
}

/** A page's list, or the reason it could not be loaded (the page shows it with "Try Again"). */
async function loadList<T>(path: string, field: string): Promise<ListLoad<T>> {
	const result = await getJson(path, { fallback: '' });
	if (!result.ok) return { items: null, error: failureReason(result) };
	const items = result.answer[field];
	if (result.answer.success !== true || !Array.isArray(items))
		return { items: null, error: 'The answer could not be read' };
	return { items: items as T[], error: null };
}

export function loadOpenItems(organisationId: string, projectId: string) {
	return loadList<OpenItem>(api`/project/${organisationId}/${projectId}/open-items`, 'openItemsData');
}

export function loadRecentActivity(organisationId: string, projectId: string) {
	return loadList<ActivityItem>(api`/project/${organisationId}/${projectId}/recent-activity`, 'recentActivityData');
}

const preferences = api`/settings/dashboard/preferences`;

export function saveViewMode(dashboardViewMode: DashboardViewMode) {
	return sendAction(preferences, {
		body: { dashboardViewMode },
		fallback: 'Failed to change view mode. Please try again.'
	});
}

export function dismissProfileCard() {
	return sendAction(preferences, {
		body: { dismissedProfileCard: 1 },
		fallback: 'Failed to dismiss card. Please try again.'
	});
}

export function dismissOrganisationSetup(organisationId: string) {
	return sendAction(api`/organisation/${organisationId}/dismiss-setup`, {
		body: { dismissedSetupWidget: 1 },
		fallback: 'Failed to dismiss. Please try again.'
	});
}

export function dismissProjectSetup(projectId: string) {
	return sendAction(api`/projects/${projectId}/dismiss-setup`, {
		body: { dismissedSetupWidget: 1 },
		fallback: 'Failed to dismiss. Please try again.'
	});
}

export function saveLinks(projectId: string, customLinks: CustomLink[]) {
	return sendAction(api`/projects/${projectId}/dashboard/links`, {
		body: { customLinks },
		fallback: 'Failed to save links'
	});
}

export function saveMessage(projectId: string, content: string) {
	return sendAction(api`/projects/${projectId}/dashboard/message`, {
		body: { content },
		fallback: 'Failed to update message'
	});
}

export function saveLayout(projectId: string, layout: CardPlacement[]) {
	return sendAction(api`/projects/${projectId}/dashboard/layout`, {
		body: { layout },
		fallback: 'Failed to update layout'
	});
}

export function saveTeamVisibility(projectId: string, visibleTeamMembers: string[]) {
	return sendAction(api`/projects/${projectId}/dashboard/team`, {
		body: { visibleTeamMembers },
		fallback: 'Failed to update team visibility'
	});
}

/** Null when the forecast could not be loaded. */
export async function loadWeather(projectId: string): Promise<WeatherAnswer | null> {
	const result = await getJson<WeatherAnswer>(api`/weather/${projectId}`, { fallback: 'Failed to load the weather' });
	return result.ok ? result.answer : null;
}
