import { dayInZone, monthStartOf, weekdayOf } from '$lib/format/calendar';
import { type ItemGroup } from './open-items';
import type { ActivityItem, ActivityType } from '$lib/api/dashboard';

export type TimeGroup = 'today' | 'yesterday' | 'thisWeek' | 'lastWeek' | 'thisMonth' | 'older';

export const TIME_GROUP_LABELS: Record<TimeGroup, string> = {
	today: 'Today',
	yesterday: 'Yesterday',
	thisWeek: 'This Week',
	lastWeek: 'Last Week',
	thisMonth: 'This Month',
	older: 'Older'
};

/** Group headings of the dashboard card. */
export const ACTIVITY_GROUP_LABELS: Record<ActivityType, string> = {
	mail: 'Mail',
	document: 'Documents',
	procurement: 'Procurement',
	contract: 'Contracts',
	photo: 'Photos',
	workflow: 'Workflows',
	progress_claim: 'Progress Claims',
	variation: 'Variations'
};

/** Type labels of the recent-activity page. */
export const ACTIVITY_TYPE_LABELS: Record<ActivityType, string> = {
	mail: 'Mail',
	document: 'Document',
	procurement: 'Procurement',
	contract: 'Contract',
	photo: 'Photo',
	workflow: 'Workflow',
	progress_claim: 'Progress Claim',
	variation: 'Variation'
};

const TIME_ORDER = ['today', 'yesterday', 'thisWeek', 'lastWeek', 'thisMonth', 'older'] as const;
const TYPE_ORDER = [
	'mail',
	'document',
	'procurement',
	'contract',
	'photo',
	'workflow',
	'progress_claim',
	'variation'
] as const;

/**
 * Where a day falls on the user's calendar, weeks starting on Sunday. Yesterday wins over the
 * week it lies in; anything after today (a clock running ahead) counts as today.
 */
export function timeGroupOf(day: number, today: number): TimeGroup {
	const weekStart = today - weekdayOf(today);
	const lastWeekStart = weekStart - 7;
	if (day >= today) return 'today';
	if (day === today - 1) return 'yesterday';
	if (day >= weekStart) return 'thisWeek';
	if (day >= lastWeekStart) return 'lastWeek';
	if (day >= monthStartOf(today)) return 'thisMonth';
	return 'older';
}

function instantOf(item: ActivityItem): number | null {
	if (!item.timestamp) return null;
	const instant = Date.parse(item.timestamp);
	return Number.isNaN(instant) ? null : instant;
}

/** By time on the user's calendar, newest first; items without a readable time are left out. */
export function groupActivityByTime(
	items: readonly ActivityItem[],
	now: number,
	timeZone?: string | null
): ItemGroup<TimeGroup, ActivityItem>[] {
	const today = dayInZone(now, timeZone);
	const timed = items
		.map((item) => ({ item, at: instantOf(item) }))
		.filter((entry): entry is { item: ActivityItem; at: number } => entry.at !== null)
		.sort((a, b) => b.at - a.at);
	const buckets = new Map<TimeGroup, ActivityItem[]>();
	for (const { item, at } of timed) {
		const key = timeGroupOf(dayInZone(at, timeZone), today);
		buckets.set(key, [...(buckets.get(key) ?? []), item]);
	}
	return TIME_ORDER.filter((key) => buckets.has(key)).map((key) => ({
		key,
		label: TIME_GROUP_LABELS[key],
		items: buckets.get(key) ?? []
	}));
}

export function groupActivityByType(items: readonly ActivityItem[]): ItemGroup<ActivityType, ActivityItem>[] {
	const buckets = new Map<ActivityType, ActivityItem[]>();
	for (const item of items) {
		if (!Object.hasOwn(ACTIVITY_GROUP_LABELS, item.type)) continue;
		buckets.set(item.type, [...(buckets.get(item.type) ?? []), item]);
	}
	return TYPE_ORDER.filter((key) => buckets.has(key)).map((key) => ({
		key,
		label: ACTIVITY_GROUP_LABELS[key],
		items: buckets.get(key) ?? []
	}));
}

/** "{type}: {title} - {action} by {user} - {time}" */
export function activityLabel(item: ActivityItem, time: string): string {
	const type = Object.hasOwn(ACTIVITY_TYPE_LABELS, item.type) ? ACTIVITY_TYPE_LABELS[item.type] : item.type;
	return `${type}: ${item.title} - ${item.action} by ${item.userName} - ${time}`;
}
