import { describe, expect, it } from 'vitest';
import {
	canContinue,
	createOrganisationLink,
	nextOnboardingStep,
	pendingCountText,
	previousOnboardingStep,
	profileBody,
	savesProfile,
	startStep
} from './onboarding';

const fields = { firstName: 'Ann', lastName: 'Lee', jobTitle: '', phoneNumber: '' };

describe('onboarding wizard', () => {
	it.each([
		[null, 'name'],
		['welcome', 'welcome'],
		['organisation', 'organisation'],
		['details', 'details'],
		['nope', 'name']
	])('step=%s starts at %s', (query, step) => {
		expect(startStep(query)).toBe(step);
	});

	it.each([
		['name', fields, false, false, true],
		['name', { ...fields, lastName: ' L ' }, false, false, false],
		['name', fields, false, true, false],
		['details', { ...fields, firstName: '' }, false, false, true],
		['organisation', fields, false, false, false],
		['organisation', fields, true, false, true],
		['welcome', fields, false, false, true]
	] as const)(
		'on %s with %j, member %s, saving %s: continue %s',
		(step, values, belongsToOrganisation, saving, allowed) => {
			expect(canContinue(step, { fields: values, belongsToOrganisation, saving })).toBe(allowed);
		}
	);

	it('saves the profile from Name and Details only, without an empty phone number', () => {
		expect(['name', 'details', 'organisation', 'welcome'].map((step) => savesProfile(step as never))).toEqual([
			true,
			true,
			false,
			false
		]);
		expect(profileBody({ ...fields, firstName: ' Ann ' }, false)).toEqual({
			firstName: 'Ann',
			lastName: 'Lee',
			jobTitle: '',
			complete: false
		});
		expect(profileBody({ ...fields, phoneNumber: '0400 000 000' }, true)).toMatchObject({
			phoneNumber: '0400 000 000',
			complete: true
		});
	});

	it('walks the steps', () => {
		expect(nextOnboardingStep('name')).toBe('details');
		expect(nextOnboardingStep('welcome')).toBe('welcome');
		expect(previousOnboardingStep('name')).toBeNull();
		expect(previousOnboardingStep('organisation')).toBe('details');
	});

	it.each([
		[null, null, '/add-org?returnTo=%2Fonboarding%3Fstep%3Dorganisation&inline=true'],
		['host', 'guest', '/add-org?returnTo=%2Fonboarding%3Fstep%3Dorganisation&inline=true&plan=host'],
		[null, 'host', '/add-org?returnTo=%2Fonboarding%3Fstep%3Dorganisation&inline=true&plan=host']
	])('creates an organisation with plan %s / preferred %s at %s', (plan, preferred, link) => {
		expect(createOrganisationLink(plan, preferred)).toBe(link);
	});

	it('counts pending applications', () => {
		expect(pendingCountText(1)).toBe('an organisation');
		expect(pendingCountText(3)).toBe('3 organisations');
	});
});
