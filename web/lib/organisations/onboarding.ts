import type { ProfileBody } from '$lib/api/organisations';
import { type StepInfo } from '$lib/wizard/steps';

export type OnboardingStep = 'name' | 'details' | 'organisation' | 'welcome';

export const ONBOARDING_STEPS: readonly StepInfo<OnboardingStep>[] = [
	{ id: 'name', label: 'Name', description: 'Tell us who you are', optional: false },
	{ id: 'details', label: 'Details', description: 'Optional profile information', optional: true },
	{ id: 'organisation', label: 'Organisation', description: 'Join or create an organisation', optional: true },
	{ id: 'welcome', label: 'Welcome', description: "You're all set!", optional: false }
];

export const NAME_PART_TOO_SHORT = 'Must be at least 2 characters';

export function startStep(query: string | null | undefined): OnboardingStep {
	return ONBOARDING_STEPS.find((step) => step.id === query)?.id ?? 'name';
}

export function namePartError(value: string): string | null {
	return value.trim().length >= 2 ? null : NAME_PART_TOO_SHORT;
}

export interface ProfileFields {
	firstName: string;
	lastName: string;
	jobTitle: string;
	phoneNumber: string;
}

export function profileBody(fields: ProfileFields, complete: boolean): ProfileBody {
	const body: ProfileBody = {
		firstName: fields.firstName.trim(),
		lastName: fields.lastName.trim(),
		jobTitle: fields.jobTitle.trim(),
		complete
	};
	if (fields.phoneNumber.trim()) body.phoneNumber = fields.phoneNumber.trim();
	return body;
}

/** Moving forward from these steps saves the profile first. */
export function savesProfile(step: OnboardingStep): boolean {
	return step === 'name' || step === 'details';
}

export function canContinue(
	step: OnboardingStep,
	state: { fields: ProfileFields; belongsToOrganisation: boolean; saving: boolean }
): boolean {
	if (state.saving) return false;
	if (step === 'name')
		return namePartError(state.fields.firstName) === null && namePartError(state.fields.lastName) === null;
	if (step === 'organisation') return state.belongsToOrganisation;
	return true;
}

export function nextOnboardingStep(step: OnboardingStep): OnboardingStep {
	const index = ONBOARDING_STEPS.findIndex((info) => info.id === step);
	return ONBOARDING_STEPS[Math.min(index + 1, ONBOARDING_STEPS.length - 1)]?.id ?? 'welcome';
}

export function previousOnboardingStep(step: OnboardingStep): OnboardingStep | null {
	const index = ONBOARDING_STEPS.findIndex((info) => info.id === step);
	return index > 0 ? (ONBOARDING_STEPS[index - 1]?.id ?? null) : null;
}

/** "Create one here": the inline creation page, coming back to this step. */
export function createOrganisationLink(
	queryPlan: string | null | undefined,
	preferredPlan: string | null | undefined
): string {
	const query = new URLSearchParams({ returnTo: '/onboarding?step=organisation', inline: 'true' });
	const plan = queryPlan || preferredPlan;
	if (plan) query.set('plan', plan);
	return `/add-org?${query.toString()}`;
}

export function pendingCountText(count: number): string {
	return count === 1 ? 'an organisation' : `${count} organisations`;
}
