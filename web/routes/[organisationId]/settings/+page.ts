import { error } from '@sveltejs/kit';
import { loadOrganisationSettings } from '$lib/api/settings';

export const load = async ({ params }) => {
	const settings = await loadOrganisationSettings(params.organisationId);
	if (settings.status === 403) error(403, settings.message);
	return { settings };
};
