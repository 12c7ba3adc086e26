import { DAY_MS, dateOnlyDay, dayStartInZone } from '$lib/format/calendar';
import type { OpenItem, OpenItemType } from '$lib/api/dashboard';

export type DueGroup = 'overdue' | 'next7' | 'next7to30' | 'later';

export const DUE_GROUP_LABELS: Record<DueGroup, string> = {
	overdue: 'Overdue',
	next7: 'Due next 7 days',
	next7to30: 'Due next 7-30 days',
	later: 'Due 30+ days'
};

export const OPEN_ITEM_GROUP_LABELS: Record<OpenItemType, string> = {
	mail: 'Mail',
	document: 'Documents Workflows',
	procurement: 'Procurement Packages',
	contract: 'Contract Workflows'
};

/** Badge texts of the open-items page. */
export const OPEN_ITEM_TYPE_LABELS: Record<OpenItemType, string> = {
	mail: 'Mail',
	document: 'Document',
	procurement: 'Procurement',
	contract: 'Contract'
};

/**
 * The moment an item stops being on time. A "YYYY-MM-DD" due date is a calendar day in the
 * user's zone, so it runs out when that day ends there; a timestamp runs out at its instant.
 * Null when the date is empty or unreadable.
 */
export function dueInstant(dueDate: string | null | undefined, timeZone?: string | null): number | null {
	if (!dueDate) return null;
	const day = dateOnlyDay(dueDate);
	if (day !== null) return dayStartInZone(day + 1, timeZone) - 1;
	if (/^\d{4}-\d{2}-\d{2}$/.test(dueDate)) return null;
	const instant = Date.parse(dueDate);
	return Number.isNaN(instant) ? null : instant;
}

export function dueGroupOf(due: number, now: number): DueGroup {
	if (due < now) return 'overdue';
	if (due < now + 7 * DAY_MS) return 'next7';
	if (due < now + 30 * DAY_MS) return 'next7to30';
	return 'later';
}

export interface ItemGroup<K extends string, T> {
	key: K;
	label: string;
	items: T[];
}

/** Groups in the given order, leaving out empty ones. */
function collect<K extends string, T>(
	order: readonly K[],
	labels: Record<K, string>,
	keyOf: (item: T) => K | null,
	items: readonly T[]
): ItemGroup<K, T>[] {
	const buckets = new Map<K, T[]>();
	for (const item of items) {
		const key = keyOf(item);
		if (key === null) continue;
		const bucket = buckets.get(key);
		if (bucket) bucket.push(item);
		else buckets.set(key, [item]);
	}
	return order
		.filter((key) => buckets.has(key))
		.map((key) => ({ key, label: labels[key], items: buckets.get(key) ?? [] }));
}

/** By due date: items with no usable date are left out; each group soonest first. */
export function groupOpenItemsByDue(
	items: readonly OpenItem[],
	now: number,
	timeZone?: string | null
): ItemGroup<DueGroup, OpenItem>[] {
	const dated = items
		.map((item) => ({ item, due: dueInstant(item.dueDate, timeZone) }))
		.filter((entry): entry is { item: OpenItem; due: number } => entry.due !== null)
		.sort((a, b) => a.due - b.due);
	const groups = collect(
		['overdue', 'next7', 'next7to30', 'later'] as const,
		DUE_GROUP_LABELS,
		(entry) => dueGroupOf(entry.due, now),
		dated
	);
	return groups.map((group) => ({ ...group, items: group.items.map((entry) => entry.item) }));
}

export function groupOpenItemsByType(items: readonly OpenItem[]): ItemGroup<OpenItemType, OpenItem>[] {
	return collect(
		['mail', 'document', 'procurement', 'contract'] as const,
		OPEN_ITEM_GROUP_LABELS,
		(item: OpenItem) => (Object.hasOwn(OPEN_ITEM_GROUP_LABELS, item.type) ? item.type : null),
		items
	);
}

/** "My" shows only the user's own items. */
export function ownItems<T extends { assignedToUser?: boolean }>(items: readonly T[], mineOnly: boolean): T[] {
	return mineOnly ? items.filter((item) => item.assignedToUser === true) : [...items];
}

/** A summary card shows at most `limit` items in all, taken in group order. */
export function limitGroups<K extends string, T>(groups: readonly ItemGroup<K, T>[], limit = 5): ItemGroup<K, T>[] {
	let left = limit;
	const shown: ItemGroup<K, T>[] = [];
	for (const group of groups) {
		if (left <= 0) break;
		const items = group.items.slice(0, left);
		left -= items.length;
		shown.push({ ...group, items });
	}
	return shown;
}
