import { describe, expect, it } from 'vitest';
import type { Candidate } from '$lib/api/directory';
import { addReport, markAdded, removalReport, removeEach } from './changes';

describe('bulk removal', () => {
	it('waits for every removal and counts the ones that went', async () => {
		const asked: string[] = [];
		const removed = await removeEach(
			[
				{ organisationUserId: 'a' },
				{ organisationUserId: null },
				{ organisationUserId: 'b' },
				{ organisationUserId: 'c' }
			],
			async (id) => {
				asked.push(id);
				if (id === 'b') throw new Error('network');
				return id !== 'c';
			}
		);
		expect(removed).toBe(1);
		expect(asked.sort()).toEqual(['a', 'b', 'c']);
	});

	it.each([
		[2, 2, 'success', 'Successfully removed 2 users from project'],
		[1, 1, 'success', 'Successfully removed 1 user from project'],
		[0, 3, 'error', 'Failed to delete selected users'],
		[0, 1, 'error', 'Failed to delete selected user'],
		[1, 3, 'warning', 'Removed 1 of 3 users from project']
	])('%i of %i removed is a %s: %j', (removed, total, kind, text) => {
		expect(removalReport(removed, total)).toEqual({ kind, text });
	});

	it('tells the organisation its own removals', () => {
		expect(removalReport(2, 2, 'organisation').text).toBe('Successfully removed 2 users from organisation');
		expect(removalReport(1, 2, 'organisation').text).toBe('Removed 1 of 2 users from organisation');
	});
});

describe('adding existing people', () => {
	it.each([
		[1, { type: 'success', message: '1 user added' }, 'success', 'User added to project successfully'],
		[3, { type: 'success' }, 'success', 'Users added to project successfully'],
		[2, { type: 'info', message: 'Already there' }, 'info', 'Already there'],
		[2, { type: 'error', message: 'Refused' }, 'error', 'Refused'],
		[2, null, 'error', 'Failed to add user(s) to project']
	])('%i rows answered %j toast a %s', (count, answer, kind, text) => {
		expect(addReport(count, answer, 'Failed to add user(s) to project')).toEqual({ kind, text });
	});

	it('marks the added candidates as in the project with their template', () => {
		const candidate = (id: string): Candidate => ({
			uniqueId: id,
			organisationUserId: id,
			id: `u-${id}`,
			fullName: id,
			email: `${id}@x.test`,
			firstName: id,
			organisation: 'X',
			dateJoined: '2026-01-01',
			inProject: false
		});
		const after = markAdded([candidate('a'), candidate('b')], ['b'], 't1');
		expect(after.map((row) => [row.inProject, row.projectPermissionTemplateId ?? null])).toEqual([
			[false, null],
			[true, 't1']
		]);
	});
});
