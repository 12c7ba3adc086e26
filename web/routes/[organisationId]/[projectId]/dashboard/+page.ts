import { loadPageData } from '$lib/platform/page-data';
import type { ProjectDashboardData } from '$lib/dashboard/records';

export async function load({ params }): Promise<{ dashboard: Partial<ProjectDashboardData>; organisationId: string; projectId: string }> {
	const path = `/api/project/${encodeURIComponent(params.organisationId)}/${encodeURIComponent(params.projectId)}/dashboard`;
	return { dashboard: await loadPageData<ProjectDashboardData>({ path }), organisationId: params.organisationId, projectId: params.projectId };
}
