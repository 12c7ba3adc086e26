import { loadOrganisationDashboard, type OrganisationDashboardData } from '$lib/api/dashboard';

export async function load({ params }): Promise<{ dashboard: Partial<OrganisationDashboardData> }> {
	return { dashboard: await loadOrganisationDashboard(params.organisationId) };
}
