import type { ProjectDetails } from '$lib/api/projects';
import { characterCount } from '$lib/format/text';

export const PROJECT_NAME_TOO_SHORT = 'Project name must be at least 2 characters.';
export const PROJECT_NAME_TOO_LONG = 'Project name must be less than 50 characters.';

export function projectNameError(name: string): string | null {
	const length = characterCount(name.trim());
	if (length < 2) return PROJECT_NAME_TOO_SHORT;
	if (length > 50) return PROJECT_NAME_TOO_LONG;
	return null;
}

export const EMPTY_DETAILS: ProjectDetails = {
	projectCode: '',
	description: '',
	projectStartDate: '',
	projectEndDate: ''
};

/** The details to PATCH, each left out when empty; null when there is nothing to send. */
export function detailsPatch(details: ProjectDetails): Partial<ProjectDetails> | null {
	const body: Partial<ProjectDetails> = {};
	for (const key of ['projectCode', 'description', 'projectStartDate', 'projectEndDate'] as const) {
		const value = details[key].trim();
		if (value) body[key] = value;
	}
	return Object.keys(body).length > 0 ? body : null;
}
