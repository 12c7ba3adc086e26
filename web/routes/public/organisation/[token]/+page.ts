import { loadLibraryShare } from '$lib/api/public-links';

export const load = async ({ params }) => ({ share: await loadLibraryShare(params.token) });
