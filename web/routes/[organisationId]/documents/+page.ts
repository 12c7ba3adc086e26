import { loadLibrary } from '$lib/api/library';

export const load = async ({ params, url, depends }) => {
	depends('library:page');
	return { library: await loadLibrary(params.organisationId, url.searchParams.get('folder')) };
};
