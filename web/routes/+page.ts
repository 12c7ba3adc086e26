import { redirect } from '@sveltejs/kit';
import { isNativePlatform } from '$lib/platform/kind';

export function load(): void {
	if (isNativePlatform()) redirect(302, '/dashboard');
}
