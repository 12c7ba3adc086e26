import { redirect } from '@sveltejs/kit';
import type { RootLayoutData } from '$lib/api/records';
import { loadRootLayout } from '$lib/shell/layout-data';
import { pageFrame } from '$lib/shell/page-frame';
import { loadShellParts } from '$lib/shell/shell-parts.svelte';

export const ssr = false;
export const prerender = false;

export async function load({ url, untrack }): Promise<Partial<RootLayoutData>> {
	// The layout loads once per page load; a later navigation must not fetch it again.
	const address = untrack(() => ({ pathname: url.pathname, search: url.search }));
	const outcome = await loadRootLayout(address);
	if ('redirect' in outcome) redirect(302, outcome.redirect);
	// A signed-in user's first page draws the shell at once; a page without it never loads it.
	const frame = pageFrame({ user: outcome.data.user, url: untrack(() => url), hasError: false });
	if (outcome.data.user?.verified || frame.kind !== 'bare') await loadShellParts().catch(() => {});
	return outcome.data;
}
