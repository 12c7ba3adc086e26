/**
 * The forms that add people by e-mail: the create-account dialog and the steps of the
 * organisation-with-administrator wizard, with the e-mail lookup's hints.
 */
import { z } from 'zod';
import type { LookupAnswer } from '$lib/api/directory';
import { normaliseBusinessNumber } from '$lib/organisations/business-number';

/** Characters other than blanks and at signs, an at sign, more of them, a dot and more of them. */
const LOOKUP_PATTERN = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

/** Whether the typed e-mail is complete enough to look up (trimmed first). */
export function lookupEmail(typed: string): string | null {
	const email = typed.trim();
	return LOOKUP_PATTERN.test(email) ? email : null;
}

/** The lookup's state as the hints read it. */
export interface LookupState {
	looking: boolean;
	result: LookupAnswer | null;
}

export type HintKind = 'account' | 'administrator' | 'worker' | 'organisation';

/** `already`: the person is already where the dialog adds them (the project, or the organisation). */
const HINTS: Record<HintKind, { already: string; found: string; fresh: string; idle: string }> = {
	account: {
		already: 'User is already in this project',
		found: 'This person already exists, select an organisation to add them',
		fresh: 'New person - please provide details',
		idle: "Enter user's email to lookup existing users"
	},
	administrator: {
		already: 'This person is already in this project',
		found: 'Existing user found - they will be added as administrator',
		fresh: 'New user - please provide details',
		idle: 'Enter email to check if they already exist'
	},
	worker: {
		already: 'This person is already in this project',
		found: 'Existing user found - they will be added to the organisation',
		fresh: 'New user - please provide details',
		idle: 'Enter email to check if they already exist'
	},
	organisation: {
		already: 'User is already in the organisation',
		found: 'This person already exists, add them to the organisation',
		fresh: 'New person - please provide details',
		idle: "Enter user's email to lookup existing users"
	}
};

/** The hint under an e-mail field, in order of precedence. */
export function emailHint(kind: HintKind, state: LookupState): string {
	const hints = HINTS[kind];
	if (state.looking) return 'Looking for user...';
	if (state.result?.alreadyInProject || state.result?.alreadyInOrganisation) return hints.already;
	if (state.result?.exists) return hints.found;
	if (state.result && !state.result.exists) return hints.fresh;
	return hints.idle;
}

export const alreadyInProject = (state: LookupState): boolean => state.result?.alreadyInProject === true;

/** The hint under the organisation select of the create-account dialog. */
export function organisationHint(
	result: LookupAnswer | null,
	chosen: { id: string; requiresApproval?: boolean } | undefined
): string {
	if (chosen && result?.organisationMemberships?.some((membership) => membership.organisationId === chosen.id))
		return 'User is already a member of this organisation';
	if (chosen?.requiresApproval)
		return 'User will have immediate project access, but organisation membership requires admin approval';
	return 'Select which organisation this user should belong to';
}

const trimmed = () => z.string().trim();
const email = (required: string) =>
	trimmed()
		.min(1, { error: required })
		.pipe(z.email({ error: 'Please enter a valid email address' }))
		.pipe(z.string().max(255, { error: 'Email must be less than 255 characters' }));
const name = (required: string, label: string) =>
	trimmed()
		.min(1, { error: required })
		.max(100, { error: `${label} must be less than 100 characters` });
const optionalText = (label: string) => trimmed().max(100, { error: `${label} must be less than 100 characters` });
const choice = (required: string) => z.string().min(1, { error: required });

export const createAccountSchema = z.object({
	email: email('Email is required'),
	firstName: name('First name is required', 'First name'),
	lastName: optionalText('Last name'),
	jobTitle: optionalText('Job title'),
	organisationId: choice('Organisation is required'),
	projectPermissionTemplateId: choice('Permission template is required')
});

export type CreateAccountForm = z.input<typeof createAccountSchema>;

export const emptyAccount = (): CreateAccountForm => ({
	email: '',
	firstName: '',
	lastName: '',
	jobTitle: '',
	organisationId: '',
	projectPermissionTemplateId: ''
});

/** "Create & Add" is offered once the required fields are filled and nothing stands in the way. */
export function canCreateAccount(form: CreateAccountForm, state: LookupState, submitting: boolean): boolean {
	return (
		form.email.trim() !== '' &&
		form.firstName.trim() !== '' &&
		form.organisationId !== '' &&
		form.projectPermissionTemplateId !== '' &&
		!submitting &&
		!alreadyInProject(state)
	);
}

/** The organisation's add-or-create dialog: a first name is needed only for a new account, which the service checks. */
export const addPersonSchema = z.object({
	email: email('Email is required'),
	firstName: optionalText('First name'),
	lastName: optionalText('Last name'),
	jobTitle: optionalText('Job title'),
	permissionTemplateId: z.string()
});

export type AddPersonForm = z.input<typeof addPersonSchema>;

export const emptyPerson = (): AddPersonForm => ({
	email: '',
	firstName: '',
	lastName: '',
	jobTitle: '',
	permissionTemplateId: ''
});

export const organisationStepSchema = z.object({
	organisationName: trimmed()
		.min(1, { error: 'Organisation name is required' })
		.max(100, { error: 'Organisation name must be less than 100 characters' }),
	organisationDescription: trimmed().max(500, { error: 'Description must be less than 500 characters' }),
	businessNumber: trimmed()
		.max(50, { error: 'Business number must be less than 50 characters' })
		.refine((value) => value === '' || value.length >= 3, { error: 'Business number must be at least 3 characters' }),
	discipline: z.string(),
	directorEmail: email('Director email is required'),
	directorFirstName: name('Director first name is required', 'First name'),
	directorLastName: optionalText('Last name'),
	directorJobTitle: optionalText('Job title'),
	projectPermissionTemplateId: choice('Project permission template is required')
});

export type OrganisationStepForm = z.input<typeof organisationStepSchema>;

export const emptyOrganisationStep = (): OrganisationStepForm => ({
	organisationName: '',
	organisationDescription: '',
	businessNumber: '',
	discipline: '',
	directorEmail: '',
	directorFirstName: '',
	directorLastName: '',
	directorJobTitle: '',
	projectPermissionTemplateId: ''
});

export const workerSchema = z.object({
	workerEmail: email('Worker email is required'),
	workerFirstName: name('Worker first name is required', 'First name'),
	workerLastName: optionalText('Last name'),
	workerJobTitle: optionalText('Job title'),
	workerProjectPermissionTemplateId: choice('Project permission template is required')
});

export type WorkerForm = z.input<typeof workerSchema>;

export const emptyWorker = (): WorkerForm => ({
	workerEmail: '',
	workerFirstName: '',
	workerLastName: '',
	workerJobTitle: '',
	workerProjectPermissionTemplateId: ''
});

/** The similar-organisation search: a name of 3 characters or more, and the typed number without separators. */
export function similarOrganisationQuery(name: string, businessNumber: string): URLSearchParams | null {
	const trimmedName = name.trim();
	if (trimmedName.length < 3) return null;
	const query = new URLSearchParams({ name: trimmedName, includeUserOrgs: 'true' });
	const number = normaliseBusinessNumber(businessNumber);
	if (number) query.set('businessNumber', number);
	return query;
}
