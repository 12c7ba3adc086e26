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

/** A stored file as the storage operations return it. */
export interface FileReference {
	documentId: string;
	storageKey: string;
	fileName: string;
	fileSize: number;
	contentType: string;
}
