import { describe, expect, it } from 'vitest';
import { checkedMemberIds, memberInitials, memberName, visibilityToSave, visibleMembers } from './team';

const members = [
	{ organisationUserId: 'a', firstName: 'Ann', lastName: 'Lee', email: 'ann@example.com' },
	{ organisationUserId: 'b', firstName: null, lastName: null, email: 'bo@example.com' },
	{ organisationUserId: 'c', firstName: 'Cy', lastName: '', email: null }
];

describe('team visibility', () => {
	it.each([
		[undefined, ['a', 'b', 'c']],
		[null, ['a', 'b', 'c']],
		[[], []],
		[
			['c', 'a'],
			['a', 'c']
		],
		[['gone'], []]
	])('list %j shows %j', (list, shown) => {
		expect(visibleMembers(members, list).map((member) => member.organisationUserId)).toEqual(shown);
		expect([...checkedMemberIds(members, list)].sort()).toEqual(shown);
	});

	it('saves the checked members in directory order', () => {
		expect(visibilityToSave(members, new Set(['c', 'a']))).toEqual(['a', 'c']);
		expect(visibilityToSave(members, new Set())).toEqual([]);
	});

	it('names members by name, else e-mail', () => {
		expect(members.map(memberName)).toEqual(['Ann Lee', 'bo@example.com', 'Cy']);
		expect(members.map(memberInitials)).toEqual(['AL', 'B', 'C']);
	});
});
