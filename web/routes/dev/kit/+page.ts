import { dev } from '$app/environment';
import { error } from '@sveltejs/kit';
import type { PageLoad } from './$types';

// The component showcase exists in development builds only: production builds drop the import.
export const load: PageLoad = async () => {
	if (dev) return { Showcase: (await import('./showcase.svelte')).default };
	error(404, 'Not Found');
};
