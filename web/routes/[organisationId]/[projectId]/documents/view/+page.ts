import { loadViewerPage } from '$lib/api/viewer';
import { readViewerState } from '$lib/viewer/tabs';

export const load = async ({ params, url }) => ({
	viewer: await loadViewerPage(params.organisationId, params.projectId, readViewerState(url.searchParams).ids)
});
