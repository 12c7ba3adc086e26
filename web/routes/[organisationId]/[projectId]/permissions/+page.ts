import { loadProjectPermissions } from '$lib/api/permissions';

// Not awaited: the page shows its placeholder while the templates load.
export const load = ({ params }) => ({ permissions: loadProjectPermissions(params.organisationId, params.projectId) });
