import { loadPreferences } from '$lib/api/settings';

export const load = async () => ({ preferences: await loadPreferences() });
