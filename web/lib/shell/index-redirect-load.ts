import { error, redirect } from '@sveltejs/kit';
import type { RouteIds } from './context';
import { indexRedirect } from './index-redirects';

/** The load of an index page: always leaves for its default page, or refuses. */
export function followIndexRedirect(url: URL, ids: RouteIds, isHostOrganisation = false): void {
	const outcome = indexRedirect(url.pathname, ids, isHostOrganisation);
	if (!outcome) return;
	if (outcome.status === 403) error(403, outcome.message);
	redirect(outcome.status, outcome.location + url.search);
}
