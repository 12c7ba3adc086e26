import { redirect } from '@sveltejs/kit';
import { loadAddProjectData } from '$lib/api/projects';

export async function load({ parent }): Promise<{ organisationId: string | null }> {
	const { user } = await parent();
	if (!user) redirect(302, '/auth');
	const answer = await loadAddProjectData();
	return { organisationId: answer.organisationId || null };
}
