import { loadProjectShare } from '$lib/api/public-links';

export const load = async ({ params }) => ({ share: await loadProjectShare(params.token) });
