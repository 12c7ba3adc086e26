import { sendAction } from '$lib/api/action-request';
import { request } from '$lib/platform/request';
import { readApplications, type JoinApplication } from './applications';
import { type CreateBody, createFailureText, createdId } from './creation-wizard';
import { freshImageAddress, imageFormData } from './image-upload';
import { readSearchHits, type SearchHit } from './organisation-form';
import { type OnboardingLayout, type ProfileBody } from './onboarding';

async function getJson(path: string): Promise<unknown> {
	const response = await request(path, { headers: { Accept: 'application/json' } });
	if (!response.ok) throw new Error(`${path} answered ${response.status}`);
	return response.json();
}

/** Null when the search failed; an unreadable answer is no hits. */
export async function searchOrganisations(query: URLSearchParams): Promise<SearchHit[] | null> {
	try {
		return readSearchHits(await getJson(`/api/organisations/search?${query.toString()}`));
	} catch (error) {
		console.warn('[organisations] Search failed', error);
		return null;
	}
}

export async function createOrganisation(body: CreateBody): Promise<{ ok: true; id: string } | { ok: false; message: string }> {
	let response: Response;
	try {
		response = await request('/api/organisations', { method: 'POST', body: JSON.stringify(body) });
	} catch {
		return { ok: false, message: 'Failed to create organisation' };
	}
	const text = await response.text().catch(() => '');
	let answer: unknown = null;
	try {
		answer = JSON.parse(text);
	} catch {
		answer = null;
	}
	if (!response.ok) return { ok: false, message: createFailureText(response.status, answer, answer === null ? text : '') };
	const id = createdId(answer);
	return id ? { ok: true, id } : { ok: false, message: 'Failed to create organisation' };
}

export function updateOrganisationDetails(id: string, body: { discipline?: string; mailPrefix?: string }) {
	return sendAction(`/api/organisations/${encodeURIComponent(id)}`, { method: 'PATCH', body, fallback: 'Failed to save details' });
}

export function saveOffice(id: string, body: object) {
	return sendAction(`/api/organisations/${encodeURIComponent(id)}/settings/address`, { body, fallback: 'Failed to save office' });
}

export function createToolDefaults(organisationId: string) {
	return sendAction('/api/tool-defaults', { body: { organisationId }, fallback: 'Failed to create defaults' });
}

function logoPath(organisationId: string): string {
	return `/api/organisations/image?${new URLSearchParams({ organisationId, type: 'logo' }).toString()}`;
}

/** The new logo's address, made fresh so it shows at once; null on failure. */
export async function uploadLogo(organisationId: string, file: File): Promise<string | null> {
	const result = await sendAction<{ imageUrl?: string }>(logoPath(organisationId), { body: imageFormData(file), fallback: 'Failed to upload logo' });
	return result.ok && typeof result.answer.imageUrl === 'string' ? freshImageAddress(result.answer.imageUrl) : null;
}

export async function removeLogo(organisationId: string): Promise<boolean> {
	return (await sendAction(logoPath(organisationId), { method: 'DELETE', fallback: 'Failed to remove logo' })).ok;
}

export async function uploadAvatar(file: File): Promise<string | null> {
	const result = await sendAction<{ avatarUrl?: string }>('/api/settings/account/profile/avatar', { body: imageFormData(file), fallback: 'Failed to upload profile photo' });
	return result.ok && typeof result.answer.avatarUrl === 'string' ? freshImageAddress(result.answer.avatarUrl) : null;
}

export async function removeAvatar(): Promise<boolean> {
	return (await sendAction('/api/settings/account/profile/avatar', { method: 'DELETE', fallback: 'Failed to remove profile photo' })).ok;
}

export function joinOrganisation(organisationId: string, message: string) {
	const body: { organisationId: string; message?: string } = { organisationId };
	if (message.trim()) body.message = message.trim();
	return sendAction('/api/organisations/join', { body, fallback: 'Failed to submit join request', useText: true });
}

/** Null when the list could not be loaded. */
export async function loadApplications(): Promise<JoinApplication[] | null> {
	try {
		return readApplications(await getJson('/api/user/applications'));
	} catch (error) {
		console.warn('[organisations] Applications failed', error);
		return null;
	}
}

export function revokeApplication(applicationId: string) {
	return sendAction<{ message?: string }>('/api/user/applications/revoke', { body: { applicationId }, fallback: 'Failed to revoke application' });
}

export function saveOnboardingProfile(body: ProfileBody) {
	return sendAction('/api/onboarding/profile', { body, fallback: 'Failed to save profile' });
}

export async function loadOnboardingLayout(): Promise<OnboardingLayout | null> {
	try {
		return (await getJson('/api/onboarding/layout')) as OnboardingLayout;
	} catch (error) {
		console.warn('[Onboarding] Layout failed', error);
		return null;
	}
}
