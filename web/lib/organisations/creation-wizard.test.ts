import { describe, expect, it } from 'vitest';
import { canRevisit, stepHeader } from '$lib/wizard/steps';
import type { AccountType } from '$lib/api/organisations';
import {
	ORGANISATION_STEPS,
	type OrganisationStep,
	closedSteps,
	createBody,
	createsAtConfirmation,
	createsDefaults,
	detailsContinueAction,
	footerButtons,
	mailPrefixHint,
	nextStep,
	officeBody,
	planOf,
	previousStep,
	stepAfterCreation
} from './creation-wizard';

/** Walks Continue from Name to the end. */
function path(accountType: AccountType): OrganisationStep[] {
	const steps: OrganisationStep[] = ['name'];
	while (steps.at(-1) !== 'complete') steps.push(nextStep(steps.at(-1) as OrganisationStep, accountType));
	return steps;
}

describe('organisation creation steps', () => {
	it('a guest is created at the confirmation and walks every step; a host is created after Details and skips Profile', () => {
		expect(createsAtConfirmation('guest')).toBe(true);
		expect(createsAtConfirmation('host')).toBe(false);
		expect(stepAfterCreation('guest')).toBe('details');
		expect(stepAfterCreation('host')).toBe('tools');
		expect(path('guest')).toEqual(['name', 'details', 'profile', 'tools', 'complete']);
		expect(path('host')).toEqual(['name', 'details', 'tools', 'complete']);
	});

	it.each([
		['details', 'guest', { back: false, skip: true }],
		['profile', 'guest', { back: true, skip: true }],
		['tools', 'guest', { back: true, skip: true }],
		['tools', 'host', { back: true, skip: true }],
		['complete', 'host', { back: true, skip: false }]
	] as const)('footer on %s for a %s', (step, accountType, buttons) => {
		expect(footerButtons(step, accountType)).toEqual(buttons);
	});

	it.each([
		['tools', 'host', 'details'],
		['tools', 'guest', 'profile'],
		['profile', 'guest', 'details'],
		['details', 'host', null],
		['name', 'guest', null]
	] as const)('Back from %s for a %s goes to %s', (step, accountType, back) => {
		expect(previousStep(step, accountType)).toBe(back);
	});

	it('closes the Name step once the organisation exists', () => {
		expect(canRevisit(ORGANISATION_STEPS, 'details', 'name', closedSteps(null))).toBe(true);
		expect(canRevisit(ORGANISATION_STEPS, 'tools', 'name', closedSteps('org-1'))).toBe(false);
		expect(canRevisit(ORGANISATION_STEPS, 'tools', 'profile', closedSteps('org-1'))).toBe(true);
		expect(canRevisit(ORGANISATION_STEPS, 'details', 'tools', closedSteps('org-1'))).toBe(false);
	});

	it('reads the plan and the header', () => {
		expect([planOf('host'), planOf('guest'), planOf(null), planOf('HOST')]).toEqual([
			'host',
			'guest',
			'guest',
			'guest'
		]);
		expect(stepHeader('Create Organisation', ORGANISATION_STEPS, 'tools')).toBe('Create Organisation | Step 4 of 5');
	});
});

describe('creating once', () => {
	it.each([
		[null, { discipline: '', mailPrefix: '' }, { kind: 'create' }],
		[null, { discipline: 'Architecture', mailPrefix: 'AC' }, { kind: 'create' }],
		['org-1', { discipline: '', mailPrefix: ' ' }, { kind: 'none' }],
		['org-1', { discipline: 'Architecture', mailPrefix: '' }, { kind: 'update', body: { discipline: 'Architecture' } }],
		['org-1', { discipline: ' ', mailPrefix: ' ac ' }, { kind: 'update', body: { mailPrefix: 'ac' } }]
	])('Details with organisation %j and %j', (organisationId, details, action) => {
		expect(detailsContinueAction(organisationId, details)).toEqual(action);
	});

	it('creates tool defaults once', () => {
		expect(createsDefaults('defaults', false)).toBe(true);
		expect(createsDefaults('defaults', true)).toBe(false);
		expect(createsDefaults('blank', false)).toBe(false);
		expect(createsDefaults(null, false)).toBe(false);
	});
});

describe('create request and answer', () => {
	it.each([
		[
			'guest',
			{ discipline: 'Architecture', mailPrefix: 'AC' },
			{ name: 'Acme', description: '', businessNumber: '12345', accountType: 'guest' }
		],
		[
			'host',
			{ discipline: '', mailPrefix: '' },
			{ name: 'Acme', description: '', businessNumber: '12345', accountType: 'host' }
		],
		[
			'host',
			{ discipline: 'Architecture', mailPrefix: 'AC' },
			{
				name: 'Acme',
				description: '',
				businessNumber: '12345',
				accountType: 'host',
				discipline: 'Architecture',
				mailPrefix: 'AC'
			}
		]
	] as const)('a %s with %j sends %j', (accountType, details, body) => {
		expect(createBody(' Acme ', '1-2.3 45', accountType, details)).toEqual(body);
	});
});

describe('profile step and texts', () => {
	const empty = { streetAddress1: '', city: '', state: '', postalCode: '', country: '' };
	it.each([
		[empty, null],
		[{ ...empty, state: 'NSW', postalCode: '2000' }, null],
		[
			{ ...empty, city: ' Sydney ', postalCode: '2000' },
			{ name: 'Main Office', city: 'Sydney', postalCode: '2000' }
		],
		[
			{ ...empty, country: 'Australia' },
			{ name: 'Main Office', country: 'Australia' }
		]
	])('office %j saves %j', (office, body) => {
		expect(officeBody(office)).toEqual(body);
	});

	it('shows the prefix in the hint, upper-cased', () => {
		expect(mailPrefixHint('')).toBe('Short prefix for mail references (e.g. ACME-RFI-001)');
		expect(mailPrefixHint('qb')).toBe('Short prefix for mail references (e.g. QB-RFI-001)');
	});
});
