import { loadCompanies } from '$lib/api/distribution-groups';

// Not awaited: the page shows its skeleton while the companies load.
export const load = ({ params }) => ({ companies: loadCompanies(params.organisationId, params.projectId) });
