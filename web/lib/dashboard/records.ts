/** The dashboard's records as the service sends them. */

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

export type ActivityType = 'mail' | 'document' | 'procurement' | 'contract' | 'photo' | 'workflow' | 'progress_claim' | 'variation';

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
	userPreferences?: { dashboardViewMode?: DashboardViewMode | null; dismissedProfileCard?: boolean | number | null } | null;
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
