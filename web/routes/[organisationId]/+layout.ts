import { loadOrganisationLayout } from '$lib/shell/layout-data';

export const load = ({ params }) => loadOrganisationLayout(params.organisationId);
