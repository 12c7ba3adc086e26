import { redirect } from '@sveltejs/kit';
import { loadPersonalDashboard } from '$lib/api/dashboard';
import { signInRedirect } from '$lib/shell/sign-in-redirect';

export async function load({ url }) {
	const loaded = await loadPersonalDashboard();
	// A session that ended meanwhile (or a tab restored without one) goes to sign-in.
	if (loaded.error !== null && loaded.status === 401) {
		const target = signInRedirect(url);
		if (target) redirect(302, target);
	}
	return { loaded };
}
