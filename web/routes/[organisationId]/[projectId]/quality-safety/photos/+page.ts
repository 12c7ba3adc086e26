import { loadPhotos } from '$lib/api/photos';

export const load = async ({ params, url, depends }) => {
	depends('photos:page');
	return { photos: await loadPhotos(params.organisationId, params.projectId, url.searchParams.get('album')) };
};
