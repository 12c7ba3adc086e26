import { request } from '$lib/platform/request';

/** One of the user's organisations as the user menu lists it. */
export interface UserOrganisation {
	organisationId: string;
	organisation: { name?: string | null; avatarUrl?: string | null; logoUrl?: string | null };
}

export async function loadUserOrganisations(): Promise<UserOrganisation[]> {
	const response = await request('/api/organisations/user', { headers: { Accept: 'application/json' } });
	if (!response.ok) throw new Error(`organisations: ${response.status}`);
	const answer: unknown = await response.json();
	return Array.isArray(answer) ? (answer as UserOrganisation[]) : [];
}

export type SwitchOutcome =
	| { ok: true; message: string; organisationId: string; organisationName: string }
	| { ok: false; error: string };

export const SWITCH_FAILED = 'Failed to set active organisation';

/** Makes the chosen organisation the active one; the caller reloads the workspace on success. */
export async function setActiveOrganisation(organisationId: string, knownName: string | undefined): Promise<SwitchOutcome> {
	try {
		const response = await request('/api/settings/profile/organisation/set-active', {
			method: 'POST',
			body: JSON.stringify({ organisationId })
		});
		const answer = (await response.json().catch(() => ({}))) as {
			message?: string;
			organisationId?: string;
			organisationName?: string;
			error?: string;
		};
		if (!response.ok) return { ok: false, error: answer.error || SWITCH_FAILED };
		return {
			ok: true,
			message: answer.message || 'Setting active organisation...',
			organisationId: answer.organisationId || organisationId,
			organisationName: knownName || answer.organisationName || ''
		};
	} catch {
		return { ok: false, error: SWITCH_FAILED };
	}
}
