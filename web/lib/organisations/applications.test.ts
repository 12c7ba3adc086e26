import { describe, expect, it } from 'vitest';
import { readApplications } from '$lib/api/organisations';
import { canRevoke, pendingApplications, statusBadge } from './applications';

const application = (status: string) => ({ id: status, organisationId: 'o', organisationName: 'Acme', status });

describe('join applications', () => {
	it.each([
		['pending', 'Pending', true],
		['approved', 'Approved', false],
		['rejected', 'Rejected', false],
		['revoked', 'Revoked', false],
		['on-hold', 'on-hold', false],
		['constructor', 'constructor', false]
	])('%s reads %j and can be revoked: %s', (status, label, revokable) => {
		expect(statusBadge(status).label).toBe(label);
		expect(canRevoke(application(status))).toBe(revokable);
	});

	it('lists only well-formed applications and picks the pending ones', () => {
		const list = readApplications({
			applications: [application('pending'), application('approved'), { status: 'pending' }]
		});
		expect(list.map((entry) => entry.id)).toEqual(['pending', 'approved']);
		expect(pendingApplications(list).map((entry) => entry.id)).toEqual(['pending']);
		expect(readApplications({})).toEqual([]);
	});
});
