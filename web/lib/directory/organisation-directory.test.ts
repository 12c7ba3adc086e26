import { describe, expect, it } from 'vitest';
import type { OrganisationCandidate } from '$lib/api/organisation-directory';
import { approvalBody, candidatesCsv, membershipBadges } from './organisation-directory';

const names = (n: number) => Array.from({ length: n }, (_, index) => ({ name: `Org ${index + 1}` }));

describe('membership badges', () => {
	it.each([
		[0, [], 0],
		[3, ['Org 1', 'Org 2', 'Org 3'], 0],
		[4, ['Org 1', 'Org 2', 'Org 3'], 1],
		[7, ['Org 1', 'Org 2', 'Org 3'], 4]
	])('%i memberships show %j and +%i more', (count, shown, more) => {
		expect(membershipBadges(names(count))).toEqual({ shown, more });
	});
});

const candidate = (fields: Partial<OrganisationCandidate>): OrganisationCandidate => ({
	id: 'u1',
	firstName: 'Ann',
	lastName: null,
	email: 'ann@example.test',
	organisation: { name: 'Coastal' },
	organisationMemberships: [{ name: 'Coastal' }, { name: 'Apex' }],
	dateCreated: '2026-01-02T03:04:05Z',
	...fields
});

describe('candidates CSV', () => {
	it('writes nothing for no rows', () => {
		expect(candidatesCsv([])).toBe('');
	});

	it('names the columns from the first row and writes organisations by name', () => {
		expect(
			candidatesCsv([candidate({}), candidate({ id: 'u2', organisation: null, organisationMemberships: [] })])
		).toBe(
			'id,firstName,lastName,email,organisation,organisationMemberships,dateCreated\n' +
				'"u1","Ann",,"ann@example.test","Coastal","Coastal; Apex","2026-01-02T03:04:05Z"\n' +
				'"u2","Ann",,"ann@example.test",,"","2026-01-02T03:04:05Z"\n'
		);
	});

	it.each([
		['Say "hi"', '"Say ""hi"""'],
		['=HYPERLINK("x")', `"'=HYPERLINK(""x"")"`],
		['@Team', `"'@Team"`]
	])('quotes the text %s as %s', (firstName, written) => {
		expect(
			candidatesCsv([candidate({ firstName })])
				.split('\n')[1]
				?.split(',')[1]
		).toBe(written);
	});

	it('guards organisation names like any other text', () => {
		const line = candidatesCsv([candidate({ organisation: { name: '+Evil' }, organisationMemberships: [] })]);
		expect(line.split('\n')[1]).toContain(`"'+Evil"`);
	});
});

describe('approval body', () => {
	it.each([
		['', '', { applicationId: 'a' }],
		['t1', '', { applicationId: 'a', permissionTemplateId: 't1' }],
		['', '  Welcome ', { applicationId: 'a', adminResponse: 'Welcome' }]
	])('template %j and response %j', (templateId, response, body) => {
		expect(approvalBody('a', templateId, response)).toEqual(body);
	});
});
