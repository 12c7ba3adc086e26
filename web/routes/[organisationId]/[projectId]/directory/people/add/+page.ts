import { loadAddPeople } from '$lib/api/directory';

// Not awaited: the page shows its skeleton while the candidates load.
export const load = ({ params }) => ({ candidates: loadAddPeople(params.organisationId, params.projectId) });
