import { describe, expect, it } from 'vitest';
import type { ServiceResult } from '$lib/api/client';
import type { NewAccount, NewOrganisation } from '$lib/api/directory';
import { emptyOrganisationStep } from './account-forms';
import { completeTitle, createOrganisationAndAccounts, whatWillHappen, type AddedAccount } from './organisation-wizard';

const form = {
	...emptyOrganisationStep(),
	organisationName: ' Harbour Glass ',
	businessNumber: '12 345-678.901',
	directorEmail: 'ivy@glass.test',
	directorFirstName: 'Ivy',
	projectPermissionTemplateId: 'guest'
};

const account = (email: string): AddedAccount => ({
	email,
	firstName: email.split('@')[0]!,
	lastName: '',
	jobTitle: '',
	templateName: 'Guest',
	templateId: 'guest'
});

const ok = <T>(answer: T): ServiceResult<T> => ({ ok: true, status: 200, answer });
const failed = (status: number, message: string): ServiceResult<never> => ({
	ok: false,
	status,
	answer: null,
	message
});

describe('creating the organisation and its accounts', () => {
	it('sends the business number normalised, creates accounts in order and keeps going past failures', async () => {
		let sent: NewOrganisation | undefined;
		const created: NewAccount[] = [];
		const outcome = await createOrganisationAndAccounts(
			form,
			[account('a@x.test'), account('b@x.test'), account('c@x.test')],
			'riverside',
			{
				createOrganisation: async (body) => {
					sent = body;
					return ok({ organisationId: 'glass', message: 'done' });
				},
				createAccount: async (body) => {
					created.push(body);
					if (body.email === 'a@x.test') return failed(409, 'User is already in this project');
					if (body.email === 'c@x.test') return failed(0, 'Failed to create account');
					return ok({ success: true });
				}
			}
		);
		expect(sent).toMatchObject({
			organisationName: 'Harbour Glass',
			businessNumber: '12345678901',
			projectId: 'riverside'
		});
		expect(created.map((body) => [body.email, body.organisationId])).toEqual([
			['a@x.test', 'glass'],
			['b@x.test', 'glass'],
			['c@x.test', 'glass']
		]);
		expect(outcome.ok && outcome.results.map((result) => (result.ok ? 'created' : result.error))).toEqual([
			'User is already in this project',
			'created',
			'Network error'
		]);
		expect(outcome.ok && completeTitle(outcome.results).title).toBe('Setup Completed with Issues');
	});

	it.each([
		[
			failed(409, 'An organisation with identical details already exists'),
			'An organisation with identical details already exists'
		],
		[failed(0, 'Failed to create organisation'), 'An unexpected error occurred']
	])('stops when the organisation is refused: %j', async (answer, message) => {
		const outcome = await createOrganisationAndAccounts(form, [account('a@x.test')], 'riverside', {
			createOrganisation: async () => answer,
			createAccount: async () => {
				throw new Error('no account is created without the organisation');
			}
		});
		expect(outcome).toEqual({ ok: false, message });
	});

	it('says what will happen, with the accounts only when there are some', () => {
		expect(whatWillHappen(0)).not.toContain('0 additional accounts will be created');
		expect(whatWillHappen(1)).toContain('1 additional account will be created');
		expect(completeTitle([]).title).toBe('Setup Complete');
	});
});
