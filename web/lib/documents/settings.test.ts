import { describe, expect, it } from 'vitest';
import type { ListKind } from '$lib/api/documents';
import { activationChanges, createDefaultLists, KINDS } from './settings';

describe('activationChanges', () => {
	const entries = [
		{ id: 'a', name: 'A', isActive: false },
		{ id: 'b', name: 'B', isActive: true },
		{ id: 'c', name: 'C' }
	];
	it('sends one request per entry that changes', () => {
		expect(activationChanges(entries, true).map((entry) => entry.id)).toEqual(['a', 'c']);
		expect(activationChanges(entries, false).map((entry) => entry.id)).toEqual(['b']);
	});
});

describe('createDefaultLists', () => {
	const run = (failing: ListKind[], kinds: ListKind[] = KINDS) => {
		const sent: ListKind[] = [];
		const outcome = createDefaultLists(kinds, async (kind) => {
			sent.push(kind);
			return { ok: !failing.includes(kind) };
		});
		return { sent, outcome };
	};

	it.each([
		[[], 'Document settings created for this project'],
		[['discipline'], 'Failed to create document disciplines'],
		[['type', 'status'], 'Failed to create document types and document statuses'],
		[KINDS, 'Failed to create document types, document statuses and document disciplines']
	] as [ListKind[], string][])('failing %j', async (failing, message) => {
		const outcome = await run(failing).outcome;
		expect(outcome.message).toBe(message);
		expect(outcome.ok).toBe(failing.length === 0);
		if (!outcome.ok) expect(outcome.failed).toEqual(failing);
	});

	it('a retry sends only the lists that failed', async () => {
		const { sent, outcome } = run([], ['status']);
		expect((await outcome).ok).toBe(true);
		expect(sent).toEqual(['status']);
	});
});
