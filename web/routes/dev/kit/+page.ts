import { error } from '@sveltejs/kit';
import type { PageLoad } from './$types';

// The component showcase exists in development builds only: `import.meta.env.DEV` is replaced at
// build time, so production builds drop the import and its chunk.
export const load: PageLoad = async () => {
	if (import.meta.env.DEV) return { Showcase: (await import('./showcase.svelte')).default };
	error(404, 'Not Found');
};
