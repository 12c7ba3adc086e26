import { loadPageData } from '$lib/platform/page-data';
import type { OrganisationDashboardData } from '$lib/dashboard/records';

export async function load({ params }): Promise<{ dashboard: Partial<OrganisationDashboardData> }> {
	return { dashboard: await loadPageData<OrganisationDashboardData>({ path: `/api/organisation/${encodeURIComponent(params.organisationId)}/dashboard` }) };
}
