import { loadPersonalDashboard, type PersonalDashboardData } from '$lib/api/dashboard';

export async function load(): Promise<{ dashboard: Partial<PersonalDashboardData> }> {
	return { dashboard: await loadPersonalDashboard() };
}
