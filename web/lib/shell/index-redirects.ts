import type { RouteIds } from './context';

/** Where an index address leads: a redirect, a refusal, or nothing (the page itself is shown). */
export type IndexOutcome = { status: 302 | 307; location: string } | { status: 403; message: string } | null;

export const PROCUREMENT_HOST_ONLY = 'Only the host organisation can access procurement features';

/** Project index pages (path after "/{organisationId}/{projectId}/") and where they lead. */
const PROJECT_INDEXES: Record<string, string> = {
	contracts: 'contracts/register',
	directory: 'directory/people',
	documents: 'documents/register',
	'documents/workflows': 'documents/workflows/register',
	mail: 'mail/inbox',
	'quality-safety': 'quality-safety/photos'
};

const SETTINGS_INDEXES = new Set(['/settings', '/settings/account']);

function trimSlashes(path: string): string {
	return path.replace(/^\/+|\/+$/g, '');
}

export function indexRedirect(pathname: string, ids: RouteIds, isHostOrganisation = false): IndexOutcome {
	const path = '/' + trimSlashes(pathname);
	if (SETTINGS_INDEXES.has(path)) return { status: 302, location: '/settings/account/profile' };
	const { organisationId, projectId } = ids;
	if (!organisationId) return null;
	if (!projectId) {
		return path === `/${organisationId}` ? { status: 307, location: `/${organisationId}/dashboard` } : null;
	}
	const base = `/${organisationId}/${projectId}`;
	if (path === base) return { status: 307, location: `${base}/dashboard` };
	if (!path.startsWith(base + '/')) return null;
	const rest = path.slice(base.length + 1);
	const target = PROJECT_INDEXES[rest];
	if (target) return { status: 302, location: `${base}/${target}` };
	const contract = /^contracts\/([^/]+)$/.exec(rest);
	if (contract && contract[1] !== 'register')
		return { status: 302, location: `${base}/contracts/${contract[1]}/progressclaims` };
	if (rest === 'procurement') {
		return isHostOrganisation
			? { status: 302, location: `${base}/procurement/register` }
			: { status: 403, message: PROCUREMENT_HOST_ONLY };
	}
	return null;
}
