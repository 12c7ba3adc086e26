import { loadApplications } from '$lib/api/organisation-directory';

// Not awaited: the page shows its skeleton while the applications load.
export const load = ({ params }) => ({ applications: loadApplications(params.organisationId) });
