import { describe, expect, it } from 'vitest';
import type { DocumentDetails, EditableDocument } from '$lib/api/documents';
import { editForm, newRevisionData, savedDocument } from './edit-document';

const fields: EditableDocument = {
	id: 'doc1',
	documentId: 'doc1',
	fileName: 'plan.pdf',
	contentType: 'application/pdf',
	contentLength: 10,
	registered: 1,
	documentNumber: 'A-1',
	title: 'Plan',
	typeId: 't1',
	revision: 'B',
	revisionDate: '2026-01-02',
	statusId: 's1',
	disciplineId: null,
	notes: '',
	authorOrganisationId: 'org'
};

describe('savedDocument', () => {
	it('sends empty texts for cleared choices and null for a cleared date, never the file name', () => {
		const form = { ...editForm(fields), typeId: '', statusId: '', authorOrganisationId: '', revisionDate: null };
		const body = savedDocument('doc1', form);
		expect(body).toEqual({
			id: 'doc1',
			documentNumber: 'A-1',
			title: 'Plan',
			typeId: '',
			revision: 'B',
			revisionDate: null,
			statusId: '',
			disciplineId: '',
			notes: '',
			authorOrganisationId: ''
		});
		expect(body).not.toHaveProperty('fileName');
	});
});

describe('newRevisionData', () => {
	it('carries the ids of the type, discipline and status named on the details page', () => {
		const details = {
			metadata: {
				documentNumber: 'A-1',
				title: 'Plan',
				revision: 'B',
				type: 'Drawing',
				discipline: 'Civil',
				status: 'Gone',
				notes: 'n'
			},
			authorOrganisation: { id: 'org', name: 'Org' }
		} as unknown as DocumentDetails;
		const lists = {
			documentTypes: [{ id: 't1', name: 'Drawing' }],
			documentDisciplines: [{ id: 'c1', name: 'Civil' }],
			documentStatuses: [{ id: 's1', name: 'Approved' }]
		};
		const data = newRevisionData(new File(['abc'], 'new.pdf', { type: 'application/pdf' }), details, lists);
		expect(data).toEqual({
			file: { name: 'new.pdf', size: 3, type: 'application/pdf' },
			documentNumber: 'A-1',
			title: 'Plan',
			typeId: 't1',
			disciplineId: 'c1',
			statusId: null,
			authorOrganisationId: 'org',
			notes: 'n',
			revision: 'B'
		});
	});
});
