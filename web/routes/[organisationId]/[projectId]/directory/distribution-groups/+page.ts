import { loadGroups } from '$lib/api/distribution-groups';

// Not awaited: the page shows its skeleton while the groups load.
export const load = ({ params }) => ({ groups: loadGroups(params.organisationId, params.projectId) });
