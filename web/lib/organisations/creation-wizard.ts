import type { AccountType, CreateBody } from '$lib/api/organisations';
import { type StepInfo } from '$lib/wizard/steps';
import { normaliseBusinessNumber } from './business-number';

export type OrganisationStep = 'name' | 'details' | 'profile' | 'tools' | 'complete';

export const ORGANISATION_STEPS: readonly StepInfo<OrganisationStep>[] = [
	{ id: 'name', label: 'Name', description: 'Name your organisation', optional: false },
	{ id: 'details', label: 'Details', description: 'Optional information', optional: true },
	{ id: 'profile', label: 'Profile', description: 'Logo and office', optional: true },
	{ id: 'tools', label: 'Tools', description: 'Set up defaults', optional: true },
	{ id: 'complete', label: 'Complete', description: "You're all set!", optional: false }
];

export function planOf(value: string | null | undefined): AccountType {
	return value === 'host' ? 'host' : 'guest';
}

/** A guest organisation exists once confirmed; a host one only once its details are given. */
export function createsAtConfirmation(accountType: AccountType): boolean {
	return accountType === 'guest';
}

/** Where a new organisation's wizard goes on: a host has already given its details. */
export function stepAfterCreation(accountType: AccountType): OrganisationStep {
	return accountType === 'host' ? 'tools' : 'details';
}

/** Continue and Skip. A host skips Profile after Details, since it was created there. */
export function nextStep(step: OrganisationStep, accountType: AccountType): OrganisationStep {
	switch (step) {
		case 'name':
			return 'details';
		case 'details':
			return accountType === 'host' ? 'tools' : 'profile';
		case 'profile':
			return 'tools';
		default:
			return 'complete';
	}
}

/** Back, shown from the third step on; it never reaches the Name step of an organisation that exists. */
export function previousStep(step: OrganisationStep, accountType: AccountType): OrganisationStep | null {
	switch (step) {
		case 'profile':
			return 'details';
		case 'tools':
			return accountType === 'host' ? 'details' : 'profile';
		case 'complete':
			return 'tools';
		default:
			return null;
	}
}

/** Steps the side list may not go back to: Name made the organisation (or is about to). */
export function closedSteps(organisationId: string | null): OrganisationStep[] {
	return organisationId ? ['name'] : [];
}

export interface DetailsForm {
	discipline: string;
	mailPrefix: string;
}

/** The details to send, each left out when empty. */
export function detailsBody(details: DetailsForm): { discipline?: string; mailPrefix?: string } {
	const body: { discipline?: string; mailPrefix?: string } = {};
	if (details.discipline.trim()) body.discipline = details.discipline.trim();
	if (details.mailPrefix.trim()) body.mailPrefix = details.mailPrefix.trim();
	return body;
}

export function createBody(
	name: string,
	businessNumber: string,
	accountType: AccountType,
	details?: DetailsForm
): CreateBody {
	const body: CreateBody = {
		name: name.trim(),
		description: '',
		businessNumber: normaliseBusinessNumber(businessNumber),
		accountType
	};
	return accountType === 'host' && details ? { ...body, ...detailsBody(details) } : body;
}

/**
 * What continuing from Details does. The organisation is made once: a host's first pass
 * creates it with the details; any later pass (after Back) and every guest pass only updates,
 * and only when there is something to save.
 */
export type DetailsAction =
	{ kind: 'create' } | { kind: 'update'; body: { discipline?: string; mailPrefix?: string } } | { kind: 'none' };

export function detailsContinueAction(organisationId: string | null, details: DetailsForm): DetailsAction {
	if (!organisationId) return { kind: 'create' };
	const body = detailsBody(details);
	return Object.keys(body).length > 0 ? { kind: 'update', body } : { kind: 'none' };
}

/** "Short prefix for mail references (e.g. {PREFIX}-RFI-001)" */
export function mailPrefixHint(prefix: string): string {
	return `Short prefix for mail references (e.g. ${prefix.trim().toUpperCase() || 'ACME'}-RFI-001)`;
}

export interface OfficeForm {
	streetAddress1: string;
	city: string;
	state: string;
	postalCode: string;
	country: string;
}

/** The main office to save, or null when neither street, city nor country is given. */
export function officeBody(office: OfficeForm): (Partial<OfficeForm> & { name: 'Main Office' }) | null {
	if (!office.streetAddress1.trim() && !office.city.trim() && !office.country.trim()) return null;
	const body: Partial<OfficeForm> & { name: 'Main Office' } = { name: 'Main Office' };
	for (const key of ['streetAddress1', 'city', 'state', 'postalCode', 'country'] as const) {
		if (office[key].trim()) body[key] = office[key].trim();
	}
	return body;
}

export function completeText(accountType: AccountType): string {
	return accountType === 'host'
		? 'Your Host organisation is ready. Start creating projects and inviting team members.'
		: 'Your organisation is ready. Start creating projects and inviting team members.';
}

/** Footer buttons of a step: Back from the third step on, Skip on optional steps. */
export function footerButtons(step: OrganisationStep, accountType: AccountType): { back: boolean; skip: boolean } {
	const optional = ORGANISATION_STEPS.find((info) => info.id === step)?.optional ?? false;
	return { back: previousStep(step, accountType) !== null, skip: optional };
}

/** Defaults are created once; continuing again after Back moves on without a second set. */
export function createsDefaults(choice: 'defaults' | 'blank' | null, alreadyCreated: boolean): boolean {
	return choice === 'defaults' && !alreadyCreated;
}
