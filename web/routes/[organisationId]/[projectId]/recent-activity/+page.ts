import { loadList } from '$lib/dashboard/pages/load-list';
import type { ActivityItem } from '$lib/dashboard/records';

export async function load({ params }) {
	return {
		list: await loadList<ActivityItem>(`/api/project/${encodeURIComponent(params.organisationId)}/${encodeURIComponent(params.projectId)}/recent-activity`, 'recentActivityData')
	};
}
