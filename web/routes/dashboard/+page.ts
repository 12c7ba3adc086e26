import { loadPageData } from '$lib/platform/page-data';
import type { PersonalDashboardData } from '$lib/dashboard/records';

export async function load(): Promise<{ dashboard: Partial<PersonalDashboardData> }> {
	return { dashboard: await loadPageData<PersonalDashboardData>({ path: '/api/dashboard' }) };
}
