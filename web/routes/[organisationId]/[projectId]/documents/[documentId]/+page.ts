import { loadDetails } from '$lib/api/documents';

export const load = async ({ params, depends }) => {
	depends('documents:details');
	return { details: await loadDetails(params.organisationId, params.projectId, params.documentId) };
};
