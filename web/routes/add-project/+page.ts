import { redirect } from '@sveltejs/kit';
import { loadPageData } from '$lib/platform/page-data';

export async function load({ parent }): Promise<{ organisationId: string | null }> {
	const { user } = await parent();
	if (!user) redirect(302, '/auth');
	const answer = await loadPageData<{ organisationId: string }>({ path: '/api/add-project/data', fields: ['organisationId'] });
	return { organisationId: answer.organisationId || null };
}
