import { loadOrganisationCandidates } from '$lib/api/organisation-directory';

// Not awaited: the page shows its skeleton while the candidates load.
export const load = ({ params }) => ({ candidates: loadOrganisationCandidates(params.organisationId) });
