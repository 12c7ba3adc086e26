import { describe, expect, it } from 'vitest';
import type { DocumentRecord } from '$lib/api/documents';
import {
	combineBlock,
	documentLabel,
	documentTitle,
	issuedDeleteBlock,
	registerRows,
	shareLabel,
	statusStyle
} from './register';

const doc = (fields: Partial<DocumentRecord>) =>
	({ id: 'abcdefghijkl', documentNumber: '', documentName: '', ...fields }) as DocumentRecord;

describe('registerRows', () => {
	const current = doc({ id: 'b', documentNumber: 'A-1', revision: 'B' });
	const older = doc({ id: 'a', documentNumber: 'A-1', revision: 'A', isOlderRevision: true });
	const obsolete = doc({ id: 'c', documentNumber: 'A-2', obsolete: 1 });
	const documents = { data: [current], allDocuments: [older, current, obsolete] };

	it('shows the current revisions, or every revision with the history on', () => {
		expect(registerRows(documents, false)).toEqual([current]);
		expect(registerRows(documents, true)).toEqual([older, current, obsolete]);
		expect(registerRows(undefined, true)).toEqual([]);
	});
});

describe('document names', () => {
	it.each([
		[{ documentNumber: 'S-201', documentName: 'Slab' }, 'S-201', 'S-201', 'Slab'],
		[{ documentNumber: ' ', documentName: 'Slab' }, 'Slab', 'Slab', 'Slab'],
		[{ documentNumber: '', documentName: '', fileName: 'plan.pdf' }, 'abcdefghijkl', 'Document abcdefgh', 'plan.pdf']
	])('%o', (fields, label, share, title) => {
		expect(documentLabel(doc(fields))).toBe(label);
		expect(shareLabel(doc(fields))).toBe(share);
		expect(documentTitle(doc(fields))).toBe(title);
	});
});

describe('issuedDeleteBlock', () => {
	it('allows a selection with nothing issued', () => {
		expect(issuedDeleteBlock([doc({ hasMail: false }), doc({ hasMail: false })])).toBeNull();
	});
	it('names every issued document and blocks the whole selection', () => {
		expect(issuedDeleteBlock([doc({ documentNumber: 'A-1', hasMail: true }), doc({ hasMail: false })])).toBe(
			'Cannot delete 1 document that has been issued in mail transmittals: A-1'
		);
		expect(
			issuedDeleteBlock([doc({ documentNumber: 'A-1', hasMail: true }), doc({ documentName: 'Report', hasMail: true })])
		).toBe('Cannot delete 2 documents that have been issued in mail transmittals: A-1, Report');
	});
});

describe('combineBlock and statusStyle', () => {
	it('counts the files that are not PDFs', () => {
		const pdf = { contentType: 'application/pdf', fileName: 'a.pdf' };
		const namedPdf = { contentType: 'application/octet-stream', fileName: 'B.PDF' };
		const word = { contentType: 'application/msword', fileName: 'c.docx' };
		expect(combineBlock([pdf, namedPdf])).toBeNull();
		expect(combineBlock([pdf, namedPdf, word])).toBe('Cannot combine files: 1 file(s) are not PDFs');
	});
	it('takes the style of the status with the same name, else default', () => {
		const statuses = [{ id: '1', name: 'Approved', documentStatusStyle: 'success' }];
		expect(statusStyle(statuses, 'Approved')).toBe('success');
		expect(statusStyle(statuses, 'approved')).toBe('default');
		expect(statusStyle(undefined, 'Approved')).toBe('default');
	});
});
