import * as shell from '$lib/api/shell';
import type { UserOrganisation } from '$lib/api/shell';

export async function loadUserOrganisations(): Promise<UserOrganisation[]> {
	const result = await shell.getUserOrganisations();
	if (!result.ok) throw new Error(`organisations: ${result.status}`);
	return Array.isArray(result.answer) ? result.answer : [];
}

export type SwitchOutcome =
	{ ok: true; message: string; organisationId: string; organisationName: string } | { ok: false; error: string };

/** Makes the chosen organisation the active one; the caller reloads the workspace on success. */
export async function setActiveOrganisation(
	organisationId: string,
	knownName: string | undefined
): Promise<SwitchOutcome> {
	const result = await shell.setActiveOrganisation(organisationId);
	if (!result.ok) return { ok: false, error: result.message };
	const answer = result.answer;
	return {
		ok: true,
		message: answer.message || 'Setting active organisation...',
		organisationId: answer.organisationId || organisationId,
		organisationName: knownName || answer.organisationName || ''
	};
}
