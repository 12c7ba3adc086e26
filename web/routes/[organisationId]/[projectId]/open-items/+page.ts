import { loadOpenItems } from '$lib/api/dashboard';

export async function load({ params }) {
	return { list: await loadOpenItems(params.organisationId, params.projectId) };
}
