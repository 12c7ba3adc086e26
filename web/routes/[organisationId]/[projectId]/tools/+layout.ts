import { loadProjectToolsLayout } from '$lib/api/documents';

export const load = async ({ params, depends }) => {
	depends('project:tools');
	return { tools: await loadProjectToolsLayout(params.organisationId, params.projectId) };
};
