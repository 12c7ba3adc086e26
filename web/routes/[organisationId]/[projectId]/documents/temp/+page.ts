import { loadTemporary } from '$lib/api/documents';

export const load = async ({ params, depends }) => {
	depends('documents:temp');
	return { temporary: await loadTemporary(params.organisationId, params.projectId) };
};
