import { loadPeople } from '$lib/api/directory';

// Not awaited: the page shows its skeleton while the people load.
export const load = ({ params }) => ({ people: loadPeople(params.organisationId, params.projectId) });
