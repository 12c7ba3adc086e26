/** Step bookkeeping shared by the onboarding, organisation and project wizards. */

export interface StepInfo<S extends string> {
	id: S;
	label: string;
	description: string;
	optional: boolean;
}

export function stepIndex<S extends string>(steps: readonly StepInfo<S>[], step: S): number {
	return steps.findIndex((candidate) => candidate.id === step);
}

export function stepInfo<S extends string>(steps: readonly StepInfo<S>[], step: S): StepInfo<S> {
	const info = steps.find((candidate) => candidate.id === step);
	if (!info) throw new Error(`Unknown step ${step}`);
	return info;
}

/** "{label} | Step {n} of {total}" */
export function stepHeader<S extends string>(label: string, steps: readonly StepInfo<S>[], step: S): string {
	return `${label} | Step ${stepIndex(steps, step) + 1} of ${steps.length}`;
}

/**
 * Steps before the current one can be revisited from the side list, except those closed
 * because what they made exists now (going back there would make it a second time).
 */
export function canRevisit<S extends string>(
	steps: readonly StepInfo<S>[],
	current: S,
	target: S,
	closed: readonly S[]
): boolean {
	return stepIndex(steps, target) < stepIndex(steps, current) && !closed.includes(target);
}
