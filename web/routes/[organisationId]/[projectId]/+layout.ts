import { loadProjectLayout } from '$lib/shell/layout-data';

export const load = ({ params }) => loadProjectLayout(params.organisationId, params.projectId);
