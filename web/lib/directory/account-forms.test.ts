import { describe, expect, it } from 'vitest';
import { validateForm } from '$lib/components/app/form-field/validate';
import {
	canCreateAccount,
	createAccountSchema,
	emailHint,
	emptyAccount,
	lookupEmail,
	organisationHint,
	organisationStepSchema,
	emptyOrganisationStep,
	similarOrganisationQuery
} from './account-forms';

describe('the e-mail lookup', () => {
	it.each([
		['ava@harbourline.test', 'ava@harbourline.test'],
		['  ava@harbourline.test ', 'ava@harbourline.test'],
		['ava@harbourline', null],
		['ava@@harbourline.test', null],
		['a va@harbourline.test', null],
		['ava@harbourline.', null],
		['', null]
	])('%j looks up %j', (typed, email) => {
		expect(lookupEmail(typed)).toBe(email);
	});

	const found = { exists: true, alreadyInProject: false };
	it.each([
		[{ looking: true, result: { exists: true, alreadyInProject: true } }, 'Looking for user...'],
		[{ looking: false, result: { exists: true, alreadyInProject: true } }, 'User is already in this project'],
		[{ looking: false, result: found }, 'This person already exists, select an organisation to add them'],
		[{ looking: false, result: { exists: false } }, 'New person - please provide details'],
		[{ looking: false, result: null }, "Enter user's email to lookup existing users"]
	])('the dialog hint for %j', (state, hint) => {
		expect(emailHint('account', state)).toBe(hint);
	});

	it('the wizard words its hints for the administrator and the other accounts', () => {
		const state = { looking: false, result: { exists: true } };
		expect(emailHint('administrator', state)).toBe('Existing user found - they will be added as administrator');
		expect(emailHint('worker', state)).toBe('Existing user found - they will be added to the organisation');
		expect(emailHint('worker', { looking: false, result: null })).toBe('Enter email to check if they already exist');
	});

	it.each([
		[{ exists: true, alreadyInOrganisation: true }, 'User is already in the organisation'],
		[{ exists: true, alreadyInOrganisation: false }, 'This person already exists, add them to the organisation']
	])('the organisation dialog hint for %j', (result, hint) => {
		expect(emailHint('organisation', { looking: false, result })).toBe(hint);
	});

	it.each([
		[
			{ exists: true, organisationMemberships: [{ organisationId: 'apex' }] },
			{ id: 'apex', requiresApproval: true },
			'User is already a member of this organisation'
		],
		[
			null,
			{ id: 'apex', requiresApproval: true },
			'User will have immediate project access, but organisation membership requires admin approval'
		],
		[null, { id: 'harbourline' }, 'Select which organisation this user should belong to'],
		[null, undefined, 'Select which organisation this user should belong to']
	])('the organisation hint for %j and %j', (result, chosen, hint) => {
		expect(organisationHint(result, chosen)).toBe(hint);
	});
});

describe('the create-account form', () => {
	const filled = {
		...emptyAccount(),
		email: 'a@b.test',
		firstName: 'A',
		organisationId: 'o',
		projectPermissionTemplateId: 't'
	};

	it('offers "Create & Add" only when filled, idle and not already in the project', () => {
		const idle = { looking: false, result: null };
		expect(canCreateAccount(filled, idle, false)).toBe(true);
		expect(canCreateAccount({ ...filled, firstName: ' ' }, idle, false)).toBe(false);
		expect(canCreateAccount(filled, idle, true)).toBe(false);
		expect(canCreateAccount(filled, { looking: false, result: { exists: true, alreadyInProject: true } }, false)).toBe(
			false
		);
	});

	it.each([
		[{ email: '' }, 'email', 'Email is required'],
		[{ email: 'nope' }, 'email', 'Please enter a valid email address'],
		[{ email: `${'a'.repeat(250)}@b.test` }, 'email', 'Email must be less than 255 characters'],
		[{ firstName: 'x'.repeat(101) }, 'firstName', 'First name must be less than 100 characters'],
		[{ jobTitle: 'x'.repeat(101) }, 'jobTitle', 'Job title must be less than 100 characters'],
		[{ organisationId: '' }, 'organisationId', 'Organisation is required']
	])('%j fails %s with %j', (change, field, message) => {
		const result = validateForm(createAccountSchema, { ...filled, ...change });
		expect(result.errors[field]).toBe(message);
	});

	it('the wizard takes a business number of 3 or more characters, or none', () => {
		const step = {
			...emptyOrganisationStep(),
			organisationName: 'Harbour Glass',
			directorEmail: 'i@h.test',
			directorFirstName: 'Ivy',
			projectPermissionTemplateId: 't'
		};
		expect(validateForm(organisationStepSchema, step).ok).toBe(true);
		expect(validateForm(organisationStepSchema, { ...step, businessNumber: '12' }).errors.businessNumber).toBe(
			'Business number must be at least 3 characters'
		);
		expect(validateForm(organisationStepSchema, { ...step, businessNumber: '123' }).ok).toBe(true);
	});

	it('searches similar organisations by name and the number without separators', () => {
		expect(similarOrganisationQuery('Ha', '')).toBeNull();
		expect(similarOrganisationQuery(' Harbour ', '12 345-678.901')?.toString()).toBe(
			'name=Harbour&includeUserOrgs=true&businessNumber=12345678901'
		);
	});
});
