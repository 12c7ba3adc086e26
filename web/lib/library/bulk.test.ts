import { describe, expect, it } from 'vitest';
import { bulkOutcome, deletionPlan, type Selected } from './bulk';

describe('bulk operations', () => {
	it('deletes folders first and skips files inside them', () => {
		const selection: (Selected & { path: string })[] = [
			{ id: 'f1', type: 'item', path: 'A/one.pdf' },
			{ id: 'A', type: 'container', path: 'A' },
			{ id: 'f2', type: 'item', path: 'two.pdf' },
			{ id: 'B', type: 'container', path: 'B' }
		];
		const plan = deletionPlan(selection, (item, folderId) => item.path.startsWith(`${folderId}/`));
		expect(plan.map((entry) => entry.id)).toEqual(['A', 'B', 'f2']);
	});

	it.each([
		[3, 3, { ok: true, text: 'Items deleted successfully' }],
		[1, 3, { ok: false, text: 'Failed to delete item: 1 of 3 deleted' }]
	])('%i of %i done', (done, total, outcome) => {
		expect(bulkOutcome(done, total, 'Items deleted successfully', 'Failed to delete item', 'deleted')).toEqual(outcome);
	});
});
