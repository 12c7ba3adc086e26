/** Organisation, project and account settings. Form posts answer `success` with `form.errors` or `error`. */
import { api, getJson, loadPageData, sendAction, withQuery, type ServiceResult } from './client';
import { freshImageAddress } from './organisations';
import type { User } from './records';

export interface Administrator {
	id: string;
	organisationUserId: string;
	user: { firstName: string; lastName: string; email: string };
}

export interface OrganisationUser {
	id: string;
	firstName: string;
	lastName: string;
	email: string;
}

export type FormValues = Record<string, string | null>;

export interface OrganisationSettings {
	infoFormDefaults: FormValues;
	addressFormDefaults: FormValues;
	organisationId: string;
	hasExistingAddress: boolean;
	organisationLogoUrl: string | null;
	organisationPhotoUrl: string | null;
	organisationMailPrefix: string | null;
}

export interface ProjectSettings {
	infoForm: FormValues;
	addressForm: FormValues;
	projectLogoUrl: string | null;
	projectPhotoUrl: string | null;
}

/** What a settings form post answered: saved, refused field by field, or refused with one text. */
export type FormOutcome = { ok: true } | { ok: false; fieldErrors: Record<string, string>; message: string };

/** The first message of each field of `form.errors`. */
export function fieldErrors(answer: unknown): Record<string, string> {
	const errors = (answer as { form?: { errors?: Record<string, unknown> } } | null)?.form?.errors;
	const fields: Record<string, string> = {};
	if (!errors || typeof errors !== 'object') return fields;
	for (const [field, messages] of Object.entries(errors)) {
		const first = Array.isArray(messages) ? messages[0] : messages;
		if (typeof first === 'string') fields[field] = first;
	}
	return fields;
}

async function postForm(path: string, body: object, fallback: string): Promise<FormOutcome> {
	const result = await sendAction(path, { body, fallback });
	return result.ok ? { ok: true } : { ok: false, fieldErrors: fieldErrors(result.answer), message: result.message };
}

const okOf = (result: ServiceResult<unknown>) => result.ok;

/** A settings page's data, or why there is none: a refusal (403) is the page's own error. */
export interface GuardedPage<T> {
	data: T | null;
	status: number;
	message: string;
}

async function loadGuarded<T>(path: string, fallback: string): Promise<GuardedPage<T>> {
	const result = await getJson<T>(path, { fallback, confirms: true });
	return result.ok
		? { data: result.answer, status: result.status, message: '' }
		: { data: null, status: result.status, message: result.message };
}

// ---- Organisation ----

export const loadOrganisationSettings = (organisationId: string) =>
	loadGuarded<OrganisationSettings>(
		api`/organisation/${organisationId}/settings`,
		'Failed to load organisation settings'
	);

export const saveOrganisationInfo = (organisationId: string, body: object, fallback: string) =>
	postForm(api`/organisations/${organisationId}/settings/info`, body, fallback);

export const saveOrganisationOffice = (organisationId: string, body: object, fallback: string) =>
	postForm(api`/organisations/${organisationId}/settings/address`, body, fallback);

export function saveMailPrefix(organisationId: string, body: { mailPrefix: string | null }) {
	return sendAction(api`/organisations/${organisationId}/mail-prefix`, {
		method: 'PUT',
		body,
		fallback: 'Failed to update mail prefix',
		failure: ['message', 'error']
	});
}

export type PictureOwner = { kind: 'organisation'; id: string } | { kind: 'project'; id: string };
export type PictureType = 'logo' | 'photo';

function picturePath(owner: PictureOwner, type: PictureType): string {
	return owner.kind === 'organisation'
		? withQuery(api`/organisations/image`, { organisationId: owner.id, type })
		: withQuery(api`/projects/image`, { projectId: owner.id, type });
}

/** The new picture's address with "?t=" appended; null on failure. */
export async function uploadPicture(owner: PictureOwner, type: PictureType, file: File): Promise<string | null> {
	const form = new FormData();
	form.append('file', file);
	const result = await sendAction<{ imageUrl?: unknown }>(picturePath(owner, type), {
		body: form,
		fallback: 'Upload failed'
	});
	return result.ok && typeof result.answer.imageUrl === 'string' ? freshImageAddress(result.answer.imageUrl) : null;
}

export async function removePicture(owner: PictureOwner, type: PictureType): Promise<boolean> {
	return okOf(await sendAction(picturePath(owner, type), { method: 'DELETE', fallback: 'Remove failed' }));
}

async function list<T>(path: string, fallback: string): Promise<T[] | null> {
	const result = await getJson<unknown>(path, { fallback });
	return result.ok && Array.isArray(result.answer) ? (result.answer as T[]) : null;
}

export const loadOrganisationAdmins = (organisationId: string) =>
	list<Administrator>(withQuery(api`/organisations/admins`, { organisationId }), 'Failed to load organisation admins');

export const loadOrganisationUsers = (organisationId: string) =>
	list<OrganisationUser>(withQuery(api`/organisations/users`, { organisationId }), 'Failed to load organisation users');

export function addOrganisationAdmin(organisationId: string, organisationUserId: string) {
	return sendAction(api`/organisations/admins`, {
		body: { organisationId, organisationUserId },
		fallback: 'Failed to add admin',
		failure: ['message', 'error']
	});
}

export function removeOrganisationAdmin(organisationId: string, adminId: string) {
	return sendAction(withQuery(api`/organisations/admins`, { adminId, organisationId }), {
		method: 'DELETE',
		fallback: 'Failed to remove admin'
	});
}

export function deleteOrganisation(organisationId: string) {
	return sendAction<{ redirectTo?: string }>(api`/organisations/delete`, {
		method: 'DELETE',
		body: { organisationId },
		fallback: 'Failed to delete organisation'
	});
}

// ---- Project ----

export const loadProjectSettings = (organisationId: string, projectId: string) =>
	loadGuarded<ProjectSettings>(
		api`/project/${organisationId}/${projectId}/settings`,
		'Failed to load project settings'
	);

export const saveProjectInfo = (projectId: string, body: object, fallback: string) =>
	postForm(api`/projects/${projectId}/settings/info`, body, fallback);

export const saveProjectAddress = (projectId: string, body: object, fallback: string) =>
	postForm(api`/projects/${projectId}/settings/address`, body, fallback);

export const loadProjectAdmins = (projectId: string) =>
	list<Administrator>(withQuery(api`/projects/admins`, { projectId }), 'Failed to load administrators');

export interface ProjectUser {
	organisationUserId: string;
	firstName?: string | null;
	lastName?: string | null;
	email?: string | null;
}

/** The project's people for the manager picker; null on failure. */
export async function loadProjectUsers(projectId: string): Promise<ProjectUser[] | null> {
	const result = await getJson<{ users?: unknown }>(api`/directory/${projectId}/users`, {
		fallback: 'Failed to load project users'
	});
	if (!result.ok) return null;
	return Array.isArray(result.answer.users) ? (result.answer.users as ProjectUser[]) : [];
}

export function addProjectAdmin(projectId: string, organisationUserId: string) {
	return sendAction(api`/projects/admins`, {
		body: { projectId, organisationUserId },
		fallback: 'Failed to add admin',
		failure: ['message', 'error']
	});
}

export function removeProjectAdmin(projectId: string, adminId: string) {
	return sendAction(withQuery(api`/projects/admins`, { adminId, projectId }), {
		method: 'DELETE',
		fallback: 'Failed to remove admin'
	});
}

export function deleteProject(projectId: string) {
	return sendAction(api`/projects/delete`, {
		method: 'DELETE',
		body: { projectId },
		fallback: 'Failed to delete project'
	});
}

// ---- Account ----

export interface Membership {
	organisationId: string;
	organisation?: { id?: string; name?: string | null } | null;
	role?: string | null;
}

export interface ProfileUser extends User {
	dateOfBirth?: string | null;
	organisation?: { id: string; name: string } | null;
}

export interface ProfileData {
	user: ProfileUser;
	userOrganisations: Membership[];
	availableOrganisations: { id: string; name: string }[];
	form: FormValues;
}

export const loadProfile = () => loadPageData<ProfileData>({ path: api`/settings/account/profile` });

export const saveProfile = (body: object) =>
	postForm(api`/settings/profile`, body, 'Failed to update profile. Please try again.');

export interface Preferences {
	languageForm: { language: string };
	timezoneForm: { timezone: string | null };
	communicationForm: Record<string, boolean>;
}

export const loadPreferences = () => loadPageData<Preferences>({ path: api`/settings/account/preferences` });

export const saveLanguage = (language: string) =>
	sendAction(api`/settings/preferences/language`, {
		body: { language },
		fallback: 'Failed to update language preference'
	});

export const saveTimeZone = (timezone: string) =>
	sendAction(api`/settings/preferences/timezone`, {
		body: { timezone },
		fallback: 'Failed to update timezone preference'
	});

export const saveCommunication = (body: Record<string, boolean>) =>
	sendAction(api`/settings/preferences/communication`, {
		body,
		fallback: 'Failed to update communication preferences'
	});

export function setActiveOrganisation(organisationId: string) {
	return sendAction<{ message?: string; organisationId?: string; organisationName?: string }>(
		api`/settings/profile/organisation/set-active`,
		{ body: { organisationId }, fallback: 'Failed to set active organisation' }
	);
}

export function leaveOrganisation(organisationId: string) {
	return sendAction<{ message?: string }>(api`/settings/profile/organisation/leave`, {
		body: { organisationId },
		fallback: 'Failed to leave organisation'
	});
}

export const loadMyOrganisations = () =>
	list<{ id: string; name: string; logo?: string | null }>(api`/organisations`, 'Failed to load organisations');

export function changePrimaryOrganisation(userId: string, organisationId: string) {
	return sendAction(api`/users/${userId}/organisation`, {
		method: 'PATCH',
		body: { organisationId },
		fallback: 'Failed to update organisation',
		failure: ['message', 'error']
	});
}

const MESSAGE_FIRST = ['message', 'error'] as const;

export function startEmailChange(email: string) {
	return sendAction<{ redirectTo?: string }>(api`/auth/change-email`, {
		body: { email },
		fallback: 'Failed to send OTP',
		failure: MESSAGE_FIRST
	});
}

export function verifyEmailChange(email: string, otp: string) {
	return sendAction(api`/auth/change-email/verify`, {
		body: { email, otp },
		fallback: 'Invalid OTP',
		failure: MESSAGE_FIRST
	});
}

export function startPasswordChange() {
	return sendAction(api`/auth/change-password`, { fallback: 'Failed to send OTP', failure: MESSAGE_FIRST });
}

export function verifyPasswordChange(password: string, otp: string) {
	return sendAction(api`/auth/change-password/verify`, {
		body: { password, otp },
		fallback: 'Invalid OTP',
		failure: MESSAGE_FIRST
	});
}

export type Provider = 'google' | 'microsoft' | 'apple';

export function unlinkProvider(provider: Provider, fallback: string) {
	return sendAction(api`/auth/${provider}/unlink`, { fallback, failure: MESSAGE_FIRST });
}

export function deleteAccount() {
	return sendAction(api`/settings/account/delete`, { method: 'DELETE', fallback: 'Failed to delete account' });
}
