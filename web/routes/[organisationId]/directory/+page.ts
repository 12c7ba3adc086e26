import { loadOrganisationDirectory } from '$lib/api/organisation-directory';

// Not awaited: the page shows its skeleton while the members load. User changes elsewhere reload it.
export const load = ({ params, depends }) => {
	depends('app:users');
	return { directory: loadOrganisationDirectory(params.organisationId) };
};
