/** Project creation and the project's own details. */
import { api, loadPageData, sendAction } from './client';

export interface ProjectDetails {
	projectCode: string;
	description: string;
	projectStartDate: string;
	projectEndDate: string;
}

/** The ids of a created project, or null when the answer lacks either. */
export function createdProject(answer: unknown): { projectId: string; organisationId: string } | null {
	if (typeof answer !== 'object' || answer === null) return null;
	const { projectId, organisationId } = answer as Record<string, unknown>;
	if (typeof projectId !== 'string' || projectId === '' || typeof organisationId !== 'string' || organisationId === '')
		return null;
	return { projectId, organisationId };
}

/** The organisation a new project goes into. */
export function loadAddProjectData() {
	return loadPageData<{ organisationId: string }>({ path: api`/add-project/data`, fields: ['organisationId'] });
}

export async function createProject(
	name: string,
	organisationId: string
): Promise<{ ok: true; projectId: string; organisationId: string } | { ok: false; message: string }> {
	const result = await sendAction(api`/add-project`, {
		body: { name: name.trim(), organisationId },
		fallback: 'Failed to create project'
	});
	if (!result.ok) return { ok: false, message: result.message };
	const created = createdProject(result.answer);
	return created ? { ok: true, ...created } : { ok: false, message: 'Failed to create project' };
}

export function saveProjectDetails(organisationId: string, projectId: string, body: Partial<ProjectDetails>) {
	return sendAction(api`/${organisationId}/${projectId}/settings`, {
		method: 'PATCH',
		body,
		fallback: 'Failed to save details'
	});
}

export function activateTemplates(organisationId: string, projectId: string) {
	return sendAction(api`/projects/${projectId}/activate-templates`, {
		body: { organisationId },
		fallback: 'Failed to activate templates'
	});
}
