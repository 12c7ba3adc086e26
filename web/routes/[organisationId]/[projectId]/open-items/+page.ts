import { loadList } from '$lib/dashboard/pages/load-list';
import type { OpenItem } from '$lib/dashboard/records';

export async function load({ params }) {
	return { list: await loadList<OpenItem>(`/api/project/${encodeURIComponent(params.organisationId)}/${encodeURIComponent(params.projectId)}/open-items`, 'openItemsData') };
}
