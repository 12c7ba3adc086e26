import { redirect } from '@sveltejs/kit';
import type { RootLayoutData } from '$lib/api/records';
import { loadRootLayout } from '$lib/shell/layout-data';

export const ssr = false;
export const prerender = false;

export async function load({ url, untrack }): Promise<Partial<RootLayoutData>> {
	// The layout loads once per page load; a later navigation must not fetch it again.
	const address = untrack(() => ({ pathname: url.pathname, search: url.search }));
	const outcome = await loadRootLayout(address);
	if ('redirect' in outcome) redirect(302, outcome.redirect);
	return outcome.data;
}
