import { followIndexRedirect } from '$lib/shell/index-redirect-load';

export async function load({ url, params, parent }) {
	const { isHostOrganisation } = await parent();
	followIndexRedirect(url, params, isHostOrganisation === true);
}
