import { redirect } from '@sveltejs/kit';

export async function load({
	parent,
	url
}): Promise<{ plan: string | null; returnTo: string | null; inline: boolean }> {
	const { user } = await parent();
	if (!user) redirect(302, '/auth');
	return {
		plan: url.searchParams.get('plan'),
		returnTo: url.searchParams.get('returnTo'),
		inline: url.searchParams.get('inline') === 'true'
	};
}
