import { describe, expect, it } from 'vitest';
import type { DistributionGroup, GroupMember } from '$lib/api/distribution-groups';
import { groupFields, pickable, withAddedMembers, withoutMember } from './groups';

const member = (id: string): GroupMember => ({
	id: `m-${id}`,
	organisationUserId: id,
	user: { id: `u-${id}`, email: `${id}@example.test` }
});

const group = (ids: string[]): DistributionGroup => ({
	id: 'g',
	name: 'Team',
	memberCount: ids.length,
	members: ids.map(member),
	dateCreated: '2026-01-01T00:00:00Z'
});

describe('group member counts', () => {
	it.each([
		['add two to none', group([]), (g: DistributionGroup) => withAddedMembers(g, [member('a'), member('b')]), 2],
		['add one to two', group(['a', 'b']), (g: DistributionGroup) => withAddedMembers(g, [member('c')]), 3],
		['remove one of two', group(['a', 'b']), (g: DistributionGroup) => withoutMember(g, 'm-a'), 1],
		['remove the last', group(['a']), (g: DistributionGroup) => withoutMember(g, 'm-a'), 0],
		['remove someone absent', group(['a']), (g: DistributionGroup) => withoutMember(g, 'm-x'), 1]
	])('%s', (_, start, change, count) => {
		const after = change(start);
		expect(after.memberCount).toBe(count);
		expect(after.members).toHaveLength(count);
	});
});

describe('group fields', () => {
	it.each([
		['', '', { error: 'Group name is required' }],
		['   ', 'x', { error: 'Group name is required' }],
		[' Design ', '  ', { name: 'Design' }],
		['Design', ' Consultants ', { name: 'Design', description: 'Consultants' }]
	])('name %j, description %j', (name, description, fields) => {
		expect(groupFields(name, description)).toEqual(fields);
	});
});

describe('the member picker', () => {
	it('leaves out people already in the group and organisations with nobody left', () => {
		const users = (ids: string[]) => ids.map((id) => ({ id: `u-${id}`, organisationUserId: id, email: id }));
		const offered = pickable(
			[
				{ name: 'Apex', users: users(['a', 'b']) },
				{ name: 'Coastal', users: users(['c']) }
			],
			group(['a', 'c'])
		);
		expect(offered).toEqual([{ name: 'Apex', users: users(['b']) }]);
	});
});
