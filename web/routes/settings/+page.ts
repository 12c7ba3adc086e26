import { followIndexRedirect } from '$lib/shell/index-redirect-load';

export const load = ({ url }) => followIndexRedirect(url, {});
