import { describe, expect, it } from 'vitest';
import { dateOnlyDay } from '$lib/format/calendar';
import { activityLabel, groupActivityByTime, groupActivityByType, timeGroupOf } from './recent-activity';
import type { ActivityItem } from '$lib/api/dashboard';

const day = (text: string) => dateOnlyDay(text) as number;

function activity(id: string, timestamp: string, type: ActivityItem['type'] = 'mail'): ActivityItem {
	return {
		id,
		type,
		title: id,
		action: 'Created',
		userName: 'Ann Lee',
		timestamp,
		url: `/a/${id}`,
		assignedToUser: false
	};
}

describe('time groups, weeks starting on Sunday', () => {
	// Wednesday 16 December 2026: the week began on Sunday the 13th, last week on the 6th.
	it.each([
		['2026-12-16', '2026-12-16', 'today'],
		['2026-12-17', '2026-12-16', 'today'],
		['2026-12-15', '2026-12-16', 'yesterday'],
		['2026-12-14', '2026-12-16', 'thisWeek'],
		['2026-12-13', '2026-12-16', 'thisWeek'],
		['2026-12-12', '2026-12-16', 'lastWeek'],
		['2026-12-06', '2026-12-16', 'lastWeek'],
		['2026-12-05', '2026-12-16', 'thisMonth'],
		['2026-12-01', '2026-12-16', 'thisMonth'],
		['2026-11-30', '2026-12-16', 'older'],
		// Sunday 13 December: this week is today alone, Saturday is yesterday.
		['2026-12-12', '2026-12-13', 'yesterday'],
		['2026-12-11', '2026-12-13', 'lastWeek'],
		['2026-12-06', '2026-12-13', 'lastWeek'],
		['2026-12-05', '2026-12-13', 'thisMonth'],
		// Monday: yesterday was Sunday, the week's first day.
		['2026-12-13', '2026-12-14', 'yesterday'],
		['2026-12-12', '2026-12-14', 'lastWeek'],
		// Early in the month this week and last week reach into the month before.
		['2026-11-29', '2026-12-02', 'thisWeek'],
		['2026-11-22', '2026-12-02', 'lastWeek'],
		['2026-11-21', '2026-12-02', 'older']
	])('%s seen on %s is %s', (when, today, group) => {
		expect(timeGroupOf(day(when), day(today))).toBe(group);
	});

	it('on a Sunday "This Week" is empty', () => {
		const now = Date.parse('2026-12-13T10:00:00Z');
		const groups = groupActivityByTime(
			[activity('sat', '2026-12-12T09:00:00Z'), activity('fri', '2026-12-11T09:00:00Z')],
			now,
			'UTC'
		);
		expect(groups.map((group) => group.label)).toEqual(['Yesterday', 'Last Week']);
	});

	it('reads the calendar in the user zone and drops unreadable times', () => {
		// 14:30 UTC on the 15th is already the 16th in Sydney.
		const now = Date.parse('2026-12-16T02:00:00Z');
		const items = [activity('a', '2026-12-15T14:30:00Z'), activity('b', 'yesterday'), activity('c', '')];
		expect(
			groupActivityByTime(items, now, 'Australia/Sydney').map((group) => [group.label, group.items.length])
		).toEqual([['Today', 1]]);
		expect(groupActivityByTime(items, now, 'UTC').map((group) => [group.label, group.items.length])).toEqual([
			['Yesterday', 1]
		]);
	});
});

describe('activity by type and labels', () => {
	it('groups in the fixed order', () => {
		const items = [
			activity('v', '2026-12-01T00:00:00Z', 'variation'),
			activity('p', '2026-12-01T00:00:00Z', 'photo'),
			activity('m', '2026-12-01T00:00:00Z', 'mail')
		];
		expect(groupActivityByType(items).map((group) => group.label)).toEqual(['Mail', 'Photos', 'Variations']);
	});

	it('labels an item with its type, action, user and time', () => {
		expect(activityLabel(activity('RFI 7', '', 'progress_claim'), '2h ago')).toBe(
			'Progress Claim: RFI 7 - Created by Ann Lee - 2h ago'
		);
	});
});
