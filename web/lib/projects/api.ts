import { sendAction } from '$lib/api/action-request';
import { createdProject, type ProjectDetails } from './project-form';

export async function createProject(name: string, organisationId: string): Promise<{ ok: true; projectId: string; organisationId: string } | { ok: false; message: string }> {
	const result = await sendAction('/api/add-project', { body: { name: name.trim(), organisationId }, fallback: 'Failed to create project' });
	if (!result.ok) return { ok: false, message: result.message };
	const created = createdProject(result.answer);
	return created ? { ok: true, ...created } : { ok: false, message: 'Failed to create project' };
}

export function saveProjectDetails(organisationId: string, projectId: string, body: Partial<ProjectDetails>) {
	return sendAction(`/api/${encodeURIComponent(organisationId)}/${encodeURIComponent(projectId)}/settings`, { method: 'PATCH', body, fallback: 'Failed to save details' });
}

export function activateTemplates(organisationId: string, projectId: string) {
	return sendAction(`/api/projects/${encodeURIComponent(projectId)}/activate-templates`, { body: { organisationId }, fallback: 'Failed to activate templates' });
}
