/** Shared records as the service sends them. The service may send more fields. */

export interface User {
	id: string;
	firstName: string;
	lastName: string;
	email: string;
	/** The active organisation. */
	organisationId: string | null;
	orgName?: string | null;
	verified: boolean;
	avatarStorageKey?: string | null;
	avatarUrl?: string | null;
	jobTitle?: string | null;
	phoneNumber?: string | null;
	timeZone?: string | null;
	/** Linked sign-in providers: an id and the provider's address when linked. */
	googleId?: string | null;
	googleEmail?: string | null;
	microsoftId?: string | null;
	microsoftEmail?: string | null;
	appleId?: string | null;
	appleEmail?: string | null;
}

export interface OrganisationSummary {
	id: string;
	name: string;
	logo: string | null;
}

export interface ActiveOrganisation extends OrganisationSummary {
	/** "host" for an organisation that runs projects. */
	accountType: string;
	canCreateProjects: boolean;
}

export interface ProjectSummary {
	projectId: string;
	organisationId: string;
	organisationName: string;
	name: string;
	logo: string | null;
}

/** Category name → the permission keys the user holds in it. */
export type PermissionMap = Record<string, string[]>;

export interface LayoutHeader {
	organisations: OrganisationSummary[];
	projects: ProjectSummary[];
	userActiveOrganisation: ActiveOrganisation | null;
}

export interface RootLayoutData {
	id: string;
	user: User;
	header: LayoutHeader;
}

/**
 * How records refer to a stored file. Documents call the size `contentLength` and contract
 * attachments call the key `filePath` and the size `fileSize`; screens map those names here.
 */
export interface FileReference {
	documentId: string;
	storageKey: string;
	fileName: string;
	size: number;
	contentType: string;
}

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
