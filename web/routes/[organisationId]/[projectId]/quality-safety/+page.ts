import { followIndexRedirect } from '$lib/shell/index-redirect-load';

export const load = ({ url, params }) => followIndexRedirect(url, params);
