import { loadOrganisationSettings } from '$lib/api/documents';

export const load = async ({ params }) => ({ settings: await loadOrganisationSettings(params.organisationId) });
