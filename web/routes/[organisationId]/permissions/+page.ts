import { loadOrganisationPermissions } from '$lib/api/permissions';

// Not awaited: the page shows its placeholder while the templates load.
export const load = ({ params }) => ({ permissions: loadOrganisationPermissions(params.organisationId) });
