import { loadRecentActivity } from '$lib/api/dashboard';

export async function load({ params }) {
	return { list: await loadRecentActivity(params.organisationId, params.projectId) };
}
