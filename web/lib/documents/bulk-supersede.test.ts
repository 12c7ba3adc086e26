import { describe, expect, it } from 'vitest';
import type { DocumentRecord } from '$lib/api/documents';
import { assignFiles, initialEntries, moveFile, newRevisionBody, runSupersede, startBlock } from './bulk-supersede';

const doc = (n: number, fields: Partial<DocumentRecord> = {}) =>
	({
		id: `d${n}`,
		documentNumber: `A-${n}`,
		documentName: `Plan ${n}`,
		revision: 'B',
		status: 'Approved',
		discipline: 'Civil',
		type: 'Drawing',
		...fields
	}) as DocumentRecord;
const file = (name: string) => new File(['x'], name, { type: 'application/pdf' });
const lists = {
	documentStatuses: [{ id: 's1', name: 'Approved' }],
	documentDisciplines: [{ id: 'c1', name: 'Civil' }],
	documentTypes: [{ id: 't1', name: 'Drawing' }]
};

describe('preparing entries', () => {
	it('proposes the next revision and preselects status and discipline by name', () => {
		const [entry] = initialEntries([doc(1, { revision: '2AZ', discipline: 'Unknown' })], lists, '2026-03-04');
		expect(entry).toMatchObject({
			revision: '2BA',
			statusId: 's1',
			disciplineId: null,
			date: '2026-03-04',
			done: false
		});
	});

	it('assigns dropped files in order to the documents without one and refuses to start until all have one', () => {
		const entries = initialEntries([doc(1), doc(2), doc(3)], lists, '2026-03-04');
		expect(startBlock(entries)).toBe('Please assign at least one file to a document');
		const { entries: two, unassigned } = assignFiles(entries, [file('a.pdf'), file('b.pdf')]);
		expect(two.map((entry) => entry.file?.name ?? null)).toEqual(['a.pdf', 'b.pdf', null]);
		expect(unassigned).toEqual([]);
		expect(startBlock(two)).toBe('Please assign files to all 3 documents');
		const { entries: all, unassigned: extra } = assignFiles(two, [file('c.pdf'), file('d.pdf')]);
		expect(all[2]!.file?.name).toBe('c.pdf');
		expect(extra.map((item) => item.name)).toEqual(['d.pdf']);
		expect(startBlock(all)).toBeNull();
		expect(moveFile(all, 0, 2).map((entry) => entry.file?.name)).toEqual(['c.pdf', 'b.pdf', 'a.pdf']);
	});

	it('registers under the same number with the type found by name and the chosen day', () => {
		const [entry] = initialEntries([doc(1)], lists, '2026-03-04');
		const body = newRevisionBody(entry!, 'stored-1', lists, 'org');
		expect(body).toMatchObject({
			documentId: 'stored-1',
			documentNumber: 'A-1',
			title: 'Plan 1',
			revision: 'C',
			typeId: 't1',
			registered: 1,
			organisationId: 'org'
		});
		expect(body.revisionDate.startsWith('2026-03-0')).toBe(true);
	});
});

describe('runSupersede', () => {
	it('stops at a failure, keeps what was done and skips it when run again', async () => {
		const entries = assignFiles(initialEntries([doc(1), doc(2), doc(3)], lists, ''), [
			file('a.pdf'),
			file('b.pdf'),
			file('c.pdf')
		]).entries;
		const registered: string[] = [];
		let failSecond = true;
		const steps = {
			store: async (entry: { document: DocumentRecord }) => `stored-${entry.document.id}`,
			register: async (entry: { document: DocumentRecord }) => {
				if (entry.document.id === 'd2' && failSecond) throw new Error('Failed to register b.pdf');
				registered.push(entry.document.id);
			}
		};
		const first = await runSupersede(entries, steps);
		expect(first).toMatchObject({ ok: false, superseded: 1, total: 3, message: 'Failed to register b.pdf' });
		expect(first.entries.map((entry) => entry.done)).toEqual([true, false, false]);

		failSecond = false;
		const second = await runSupersede(first.entries, steps);
		expect(second).toMatchObject({ ok: true, superseded: 3 });
		expect(registered).toEqual(['d1', 'd2', 'd3']);
	});

	it('falls back to the fixed text for a failure without one', async () => {
		const entries = assignFiles(initialEntries([doc(1)], lists, ''), [file('a.pdf')]).entries;
		const outcome = await runSupersede(entries, {
			store: () => Promise.reject(new Error('')),
			register: async () => {}
		});
		expect(outcome).toMatchObject({ ok: false, message: 'Failed to supersede documents' });
	});
});
