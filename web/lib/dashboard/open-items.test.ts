import { describe, expect, it } from 'vitest';
import { dueGroupOf, dueInstant, groupOpenItemsByDue, groupOpenItemsByType, limitGroups, ownItems } from './open-items';
import type { OpenItem } from '$lib/api/dashboard';

const DAY = 24 * 60 * 60 * 1000;

function item(id: string, dueDate: string | null, type: OpenItem['type'] = 'mail', assignedToUser = false): OpenItem {
	return { id, type, title: id, status: 'Open', dueDate, url: `/x/${id}`, assignedToUser };
}

describe('due date groups', () => {
	const now = Date.parse('2026-12-16T09:00:00Z');
	it.each([
		[now - 1, 'overdue'],
		[now, 'next7'],
		[now + 7 * DAY - 1, 'next7'],
		[now + 7 * DAY, 'next7to30'],
		[now + 30 * DAY - 1, 'next7to30'],
		[now + 30 * DAY, 'later']
	])('due at now%+d ms is %s', (due, group) => {
		expect(dueGroupOf(due, now)).toBe(group);
	});

	it('treats a date-only due date as the whole of that day in the user zone', () => {
		// 23:30 on 16 December in Sydney is 12:30 UTC: the 16th is not over there until 13:00 UTC.
		const sydney = 'Australia/Sydney';
		const lateOnTheDay = Date.parse('2026-12-16T12:30:00Z');
		expect(dueGroupOf(dueInstant('2026-12-16', sydney) as number, lateOnTheDay)).toBe('next7');
		expect(dueGroupOf(dueInstant('2026-12-16', sydney) as number, Date.parse('2026-12-16T13:00:00Z'))).toBe('overdue');
		// In New York the same day runs until 05:00 UTC on the 17th, long after UTC midnight.
		const york = 'America/New_York';
		expect(dueGroupOf(dueInstant('2026-12-16', york) as number, Date.parse('2026-12-17T01:00:00Z'))).toBe('next7');
		expect(dueGroupOf(dueInstant('2026-12-16', york) as number, Date.parse('2026-12-17T05:00:00Z'))).toBe('overdue');
	});

	it('reads full time stamps to the millisecond at the seven-day boundary', () => {
		const at = (offset: number) => new Date(now + offset).toISOString();
		const groups = groupOpenItemsByDue(
			[item('edge', at(7 * DAY)), item('inside', at(7 * DAY - 1))],
			now,
			'Australia/Sydney'
		);
		expect(groups.map((group) => [group.label, group.items.map((entry) => entry.id)])).toEqual([
			['Due next 7 days', ['inside']],
			['Due next 7-30 days', ['edge']]
		]);
	});

	it.each([[null], [''], ['soon'], ['2026-02-30']])('leaves out an item due %j', (dueDate) => {
		expect(groupOpenItemsByDue([item('a', dueDate)], now, 'UTC')).toEqual([]);
	});

	it('orders groups, hides empty ones and sorts soonest first', () => {
		const groups = groupOpenItemsByDue(
			[
				item('late', '2026-12-01'),
				item('far', '2027-06-01'),
				item('soon2', '2026-12-20T00:00:00Z'),
				item('soon1', '2026-12-18')
			],
			now,
			'UTC'
		);
		expect(groups.map((group) => [group.label, group.items.map((entry) => entry.id)])).toEqual([
			['Overdue', ['late']],
			['Due next 7 days', ['soon1', 'soon2']],
			['Due 30+ days', ['far']]
		]);
	});
});

describe('open item lists', () => {
	const items = [
		item('m', '2026-12-20', 'mail', true),
		item('c', '2026-12-20', 'contract'),
		item('d', null, 'document', true),
		item('?', null, 'other' as never)
	];

	it('groups by type in the fixed order and drops unknown types', () => {
		expect(groupOpenItemsByType(items).map((group) => [group.label, group.items.length])).toEqual([
			['Mail', 1],
			['Documents Workflows', 1],
			['Contract Workflows', 1]
		]);
	});

	it('keeps only the user own items when asked', () => {
		expect(ownItems(items, true).map((entry) => entry.id)).toEqual(['m', 'd']);
		expect(ownItems(items, false)).toHaveLength(4);
	});

	it('shows at most five items across groups', () => {
		const many = Array.from({ length: 4 }, (_, i) => item(`m${i}`, null, 'mail')).concat(
			Array.from({ length: 4 }, (_, i) => item(`c${i}`, null, 'contract'))
		);
		const limited = limitGroups(groupOpenItemsByType(many));
		expect(limited.map((group) => group.items.length)).toEqual([4, 1]);
	});
});
