import { loadLibraryShareFolder } from '$lib/api/public-links';

export const load = async ({ params }) => ({ share: await loadLibraryShareFolder(params.token, params.folderId) });
