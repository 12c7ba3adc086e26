import { type StepInfo } from '$lib/wizard/steps';

export type ProjectStep = 'name' | 'details' | 'tools' | 'complete';

export const PROJECT_STEPS: readonly StepInfo<ProjectStep>[] = [
	{ id: 'name', label: 'Name', description: 'Name your project', optional: false },
	{ id: 'details', label: 'Details', description: 'Optional information', optional: true },
	{ id: 'tools', label: 'Tools', description: 'Activate templates', optional: true },
	{ id: 'complete', label: 'Complete', description: "You're all set!", optional: false }
];

const ORDER: readonly ProjectStep[] = ['name', 'details', 'tools', 'complete'];

export function nextProjectStep(step: ProjectStep): ProjectStep {
	return ORDER[Math.min(ORDER.indexOf(step) + 1, ORDER.length - 1)] ?? 'complete';
}

/** The step Back goes to; never the Name step of a project that exists, which would make it twice. */
export function previousProjectStep(step: ProjectStep, projectId: string | null): ProjectStep | null {
	const previous = ORDER[ORDER.indexOf(step) - 1] ?? null;
	return previous === 'name' && projectId ? null : previous;
}

export function closedProjectSteps(projectId: string | null): ProjectStep[] {
	return projectId ? ['name'] : [];
}

/**
 * Continuing from Tools activates the organisation's templates once; after Back the choice is
 * kept and nothing is copied again.
 */
export function activatesTemplates(choice: 'activate' | 'skip' | null, alreadyActivated: boolean): boolean {
	return choice === 'activate' && !alreadyActivated;
}
