import { loadRecentActivity } from '$lib/api/dashboard';

// Not awaited: the page shows its skeleton while the activity loads.
export const load = ({ params }) => ({ list: loadRecentActivity(params.organisationId, params.projectId) });
