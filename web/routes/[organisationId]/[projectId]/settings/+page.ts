import { error } from '@sveltejs/kit';
import { loadProjectSettings } from '$lib/api/settings';

export const load = async ({ params }) => {
	const settings = await loadProjectSettings(params.organisationId, params.projectId);
	if (settings.status === 403) error(403, settings.message);
	return { settings };
};
