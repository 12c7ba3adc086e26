import { loadProjectDashboard, type ProjectDashboardData } from '$lib/api/dashboard';

export async function load({
	params
}): Promise<{ dashboard: Partial<ProjectDashboardData>; organisationId: string; projectId: string }> {
	return {
		dashboard: await loadProjectDashboard(params.organisationId, params.projectId),
		organisationId: params.organisationId,
		projectId: params.projectId
	};
}
