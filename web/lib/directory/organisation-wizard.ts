/** The create-organisation-with-administrator wizard: its steps, the request it sends and its outcome. */
import type { AddAnswer, NewAccount, NewOrganisation } from '$lib/api/directory';
import type { ServiceResult } from '$lib/api/client';
import { normaliseBusinessNumber } from '$lib/organisations/business-number';
import { alreadyInProject, type LookupState, type OrganisationStepForm, type WorkerForm } from './account-forms';
import { plural } from './people';

export type WizardStep = 'org-director' | 'worker' | 'review' | 'complete';

/** An additional account waiting to be created with the organisation. */
export interface AddedAccount {
	email: string;
	firstName: string;
	lastName: string;
	jobTitle: string;
	templateName: string;
	templateId: string;
}

export type AccountResult = { account: AddedAccount; ok: true } | { account: AddedAccount; ok: false; error: string };

export function canContinue(form: OrganisationStepForm, director: LookupState): boolean {
	return (
		form.organisationName.trim() !== '' &&
		form.directorEmail.trim() !== '' &&
		form.directorFirstName.trim() !== '' &&
		form.projectPermissionTemplateId !== '' &&
		!alreadyInProject(director)
	);
}

export function canAddAccount(form: WorkerForm, worker: LookupState): boolean {
	return (
		form.workerEmail.trim() !== '' &&
		form.workerFirstName.trim() !== '' &&
		form.workerProjectPermissionTemplateId !== '' &&
		!alreadyInProject(worker)
	);
}

export function addedAccount(form: WorkerForm, templateName: string): AddedAccount {
	return {
		email: form.workerEmail.trim(),
		firstName: form.workerFirstName.trim(),
		lastName: form.workerLastName.trim(),
		jobTitle: form.workerJobTitle.trim(),
		templateName,
		templateId: form.workerProjectPermissionTemplateId
	};
}

/** The organisation request; the business number goes without its separators, as organisation creation sends it. */
export function organisationBody(form: OrganisationStepForm, projectId: string): NewOrganisation {
	return {
		organisationName: form.organisationName.trim(),
		organisationDescription: form.organisationDescription.trim(),
		businessNumber: normaliseBusinessNumber(form.businessNumber.trim()),
		discipline: form.discipline,
		directorEmail: form.directorEmail.trim(),
		directorFirstName: form.directorFirstName.trim(),
		directorLastName: form.directorLastName.trim(),
		directorJobTitle: form.directorJobTitle.trim(),
		projectId,
		projectPermissionTemplateId: form.projectPermissionTemplateId
	};
}

export function whatWillHappen(accounts: number): string[] {
	return [
		'A new organisation will be created',
		'The administrator will be added and set as org admin',
		...(accounts > 0 ? [`${accounts} additional account${plural(accounts)} will be created`] : []),
		'All accounts will be added to this project',
		'Welcome emails will be sent with login instructions'
	];
}

export interface WizardServices {
	createOrganisation: (body: NewOrganisation) => Promise<ServiceResult<{ message?: string; organisationId?: string }>>;
	createAccount: (account: NewAccount) => Promise<ServiceResult<AddAnswer>>;
}

export type CreationOutcome =
	{ ok: false; message: string } | { ok: true; organisationId: string; results: AccountResult[] };

/**
 * Creates the organisation, then each added account in the order added; an account's failure is
 * recorded and the rest go on.
 */
export async function createOrganisationAndAccounts(
	form: OrganisationStepForm,
	accounts: readonly AddedAccount[],
	projectId: string,
	services: WizardServices
): Promise<CreationOutcome> {
	const created = await services.createOrganisation(organisationBody(form, projectId));
	if (!created.ok) {
		return { ok: false, message: created.status === 0 ? 'An unexpected error occurred' : created.message };
	}
	const organisationId = created.answer.organisationId;
	if (!organisationId) return { ok: false, message: 'Failed to create organisation' };
	const results: AccountResult[] = [];
	for (const account of accounts) {
		const answer = await services.createAccount({
			email: account.email,
			firstName: account.firstName,
			lastName: account.lastName,
			jobTitle: account.jobTitle,
			organisationId,
			projectPermissionTemplateId: account.templateId
		});
		if (answer.ok) results.push({ account, ok: true });
		else if (answer.status === 0) results.push({ account, ok: false, error: 'Network error' });
		else results.push({ account, ok: false, error: answer.message });
	}
	return { ok: true, organisationId, results };
}

export function completeTitle(results: readonly AccountResult[]): { title: string; summary: string } {
	return results.some((result) => !result.ok)
		? {
				title: 'Setup Completed with Issues',
				summary: 'The organisation was created but some accounts could not be added.'
			}
		: { title: 'Setup Complete', summary: 'The organisation and accounts have been created successfully.' };
}

export const createdMessage = (name: string): string => `Organisation "${name.trim()}" created successfully`;
