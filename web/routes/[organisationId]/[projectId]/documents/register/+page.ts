import { loadRegister } from '$lib/api/documents';

export const load = async ({ params, depends }) => {
	depends('documents:register');
	return { register: await loadRegister(params.organisationId, params.projectId) };
};
