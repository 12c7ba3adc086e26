import { error } from '@sveltejs/kit';
import { dev } from '$app/environment';

/** Demo screens exist in the development server and in builds made with QUENBY_DEV_SCREENS=1. */
export const load = () => {
	if (!dev && import.meta.env.QUENBY_DEV_SCREENS !== '1') error(404, 'Not Found');
};
