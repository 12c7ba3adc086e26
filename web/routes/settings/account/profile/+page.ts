import { loadProfile } from '$lib/api/settings';

export const load = async () => ({ profile: await loadProfile() });
