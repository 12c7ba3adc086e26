/** Organisation creation, joining, onboarding and the profile and logo pictures. */
import { api, callService, getJson, sendAction, withQuery, type ServiceResult } from './client';
import type { User } from './records';

export type AccountType = 'host' | 'guest';

export interface CreateBody {
	name: string;
	description: string;
	businessNumber: string;
	accountType: AccountType;
	discipline?: string;
	mailPrefix?: string;
}

export interface SearchHit {
	id: string;
	name: string;
	businessNumber?: string | null;
	description?: string | null;
	address?: { city?: string | null; state?: string | null; country?: string | null } | null;
	userIsMember?: boolean;
}

export type ApplicationStatus = 'pending' | 'approved' | 'rejected' | 'revoked';

export interface JoinApplication {
	id: string;
	organisationId: string;
	organisationName: string;
	status: ApplicationStatus | string;
	message?: string | null;
	/** The administrator's response. */
	response?: string | null;
	reviewedAt?: string | null;
	/** When the user applied. */
	dateCreated?: string | null;
}

export interface ProfileBody {
	firstName: string;
	lastName: string;
	jobTitle: string;
	phoneNumber?: string;
	complete: boolean;
}

export interface OnboardingLayout {
	success?: boolean;
	user?: User & { phoneNumber?: string | null; jobTitle?: string | null };
	organisationName?: string | null;
	preferredPlan?: string | null;
	redirectTo?: string;
}

/** An unreadable answer counts as no hits. */
export function readSearchHits(answer: unknown): SearchHit[] {
	if (typeof answer !== 'object' || answer === null) return [];
	const list = (answer as { organisations?: unknown }).organisations;
	if (!Array.isArray(list)) return [];
	return list.filter(
		(hit): hit is SearchHit =>
			typeof hit === 'object' && hit !== null && typeof hit.id === 'string' && typeof hit.name === 'string'
	);
}

export function readApplications(answer: unknown): JoinApplication[] {
	if (typeof answer !== 'object' || answer === null) return [];
	const list = (answer as { applications?: unknown }).applications;
	return Array.isArray(list)
		? (list.filter(
				(entry) => typeof entry === 'object' && entry !== null && typeof entry.id === 'string'
			) as JoinApplication[])
		: [];
}

export const CONFLICT_MESSAGE =
	'Unable to create organisation with identical details. Please modify the name or business number.';
export const CREATE_FAILED = 'Failed to create organisation';

/** The id of a created organisation, or null when the answer does not give one. */
export function createdId(answer: unknown): string | null {
	if (typeof answer !== 'object' || answer === null) return null;
	const record = answer as { success?: unknown; data?: { id?: unknown } };
	if (record.success !== true) return null;
	return typeof record.data?.id === 'string' && record.data.id !== '' ? record.data.id : null;
}

/** Null when the search failed; an unreadable answer is no hits. */
export async function searchOrganisations(query: URLSearchParams): Promise<SearchHit[] | null> {
	const result = await getJson<unknown>(withQuery(api`/organisations/search`, Object.fromEntries(query)), {
		fallback: 'Search failed'
	});
	return result.ok ? readSearchHits(result.answer) : null;
}

export async function createOrganisation(
	body: CreateBody
): Promise<{ ok: true; id: string } | { ok: false; message: string }> {
	// A refusal is read for `message` first; 409 (identical details) has its own text.
	const result = await sendAction<unknown>(api`/organisations`, {
		body,
		fallback: CREATE_FAILED,
		failure: ['message', 'error'],
		useText: true
	});
	if (!result.ok) return { ok: false, message: result.status === 409 ? CONFLICT_MESSAGE : result.message };
	const id = createdId(result.answer);
	return id ? { ok: true, id } : { ok: false, message: CREATE_FAILED };
}

export function updateOrganisationDetails(id: string, body: { discipline?: string; mailPrefix?: string }) {
	return sendAction(api`/organisations/${id}`, { method: 'PATCH', body, fallback: 'Failed to save details' });
}

export function saveOffice(id: string, body: object) {
	return sendAction(api`/organisations/${id}/settings/address`, { body, fallback: 'Failed to save office' });
}

export function createToolDefaults(organisationId: string) {
	return sendAction(api`/tool-defaults`, { body: { organisationId }, fallback: 'Failed to create defaults' });
}

/** Where stored logos and photos are shown from: the prefix followed by the picture's key. */
export const ORGANISATION_IMAGES = api`/organisations/image/`;
export const PROJECT_IMAGES = api`/projects/image/`;

const logoPath = (organisationId: string) => withQuery(api`/organisations/image`, { organisationId, type: 'logo' });
const AVATAR = api`/settings/account/profile/avatar`;

/** Pictures are posted as the multipart field `file`. */
function imageFormData(file: File): FormData {
	const form = new FormData();
	form.append('file', file);
	return form;
}

/** The returned address with "?t={milliseconds}" so the new picture shows at once instead of a cached one. */
export function freshImageAddress(address: string, now: number = Date.now()): string {
	const base = address.replace(/[?&]t=\d*$/, '');
	return `${base}${base.includes('?') ? '&' : '?'}t=${now}`;
}

/** The new picture's fresh address as the upload answers it; null on failure. */
function pictureAddress(result: ServiceResult<Record<string, unknown>>, field: string): string | null {
	const address = result.ok ? result.answer[field] : undefined;
	return typeof address === 'string' ? freshImageAddress(address) : null;
}

export async function uploadLogo(organisationId: string, file: File): Promise<string | null> {
	return pictureAddress(
		await sendAction(logoPath(organisationId), { body: imageFormData(file), fallback: 'Failed to upload logo' }),
		'imageUrl'
	);
}

export async function removeLogo(organisationId: string): Promise<boolean> {
	return (await sendAction(logoPath(organisationId), { method: 'DELETE', fallback: 'Failed to remove logo' })).ok;
}

export async function uploadAvatar(file: File): Promise<string | null> {
	return pictureAddress(
		await sendAction(AVATAR, { body: imageFormData(file), fallback: 'Failed to upload profile photo' }),
		'avatarUrl'
	);
}

export async function removeAvatar(): Promise<boolean> {
	return (await sendAction(AVATAR, { method: 'DELETE', fallback: 'Failed to remove profile photo' })).ok;
}

export function joinOrganisation(organisationId: string, message: string) {
	const body: { organisationId: string; message?: string } = { organisationId };
	if (message.trim()) body.message = message.trim();
	return sendAction(api`/organisations/join`, { body, fallback: 'Failed to submit join request', useText: true });
}

/** Null when the list could not be loaded. */
export async function loadApplications(): Promise<JoinApplication[] | null> {
	const result = await getJson<unknown>(api`/user/applications`, { fallback: 'Failed to load applications' });
	return result.ok ? readApplications(result.answer) : null;
}

export function revokeApplication(applicationId: string) {
	return sendAction<{ message?: string }>(api`/user/applications/revoke`, {
		body: { applicationId },
		fallback: 'Failed to revoke application'
	});
}

export function saveOnboardingProfile(body: ProfileBody) {
	return sendAction(api`/onboarding/profile`, { body, fallback: 'Failed to save profile' });
}

/** Null when the layout could not be loaded; its `redirectTo` sends a finished user on. */
export async function loadOnboardingLayout(): Promise<OnboardingLayout | null> {
	const result = await callService<OnboardingLayout>(api`/onboarding/layout`, {
		fallback: 'Failed to load onboarding'
	});
	return result.ok ? result.answer : null;
}
