/** The edit sheet's save and the new-revision hand-off of the details page. */
import type { DocumentDetails, DocumentLists, EditableDocument, ListEntry, SavedDocument } from '$lib/api/documents';

/** The sheet's form: cleared choices are "", a cleared date is null. */
export type EditForm = Pick<EditableDocument, 'documentNumber' | 'title' | 'revision' | 'notes' | 'revisionDate'> & {
	typeId: string;
	statusId: string;
	disciplineId: string;
	authorOrganisationId: string;
};

export function editForm(fields: EditableDocument): EditForm {
	return {
		documentNumber: fields.documentNumber ?? '',
		title: fields.title ?? '',
		revision: fields.revision ?? '',
		notes: fields.notes ?? '',
		revisionDate: fields.revisionDate || null,
		typeId: fields.typeId ?? '',
		statusId: fields.statusId ?? '',
		disciplineId: fields.disciplineId ?? '',
		authorOrganisationId: fields.authorOrganisationId ?? ''
	};
}

/** What saving sends: texts as typed (empty for cleared choices), null for no date. The file name is not editable. */
export function savedDocument(id: string, form: EditForm): SavedDocument {
	return {
		id,
		documentNumber: form.documentNumber,
		title: form.title,
		typeId: form.typeId,
		revision: form.revision,
		revisionDate: form.revisionDate || null,
		statusId: form.statusId,
		disciplineId: form.disciplineId,
		notes: form.notes,
		authorOrganisationId: form.authorOrganisationId
	};
}

/** The session-storage key the upload page reads in its new-revision mode. */
export const NEW_REVISION_KEY = 'newRevisionData';

/** What the upload page needs to prefill a new revision; the file itself travels in memory. */
export interface NewRevisionData {
	file: { name: string; size: number; type: string };
	documentNumber: string;
	title: string;
	typeId: string | null;
	disciplineId: string | null;
	statusId: string | null;
	authorOrganisationId: string | null;
	notes: string;
	revision: string;
}

const idOf = (entries: ListEntry[] | undefined, name: string | null) =>
	(name ? entries?.find((entry) => entry.name === name)?.id : undefined) ?? null;

/**
 * The hand-off for a new revision of the shown document. The details page knows the type,
 * discipline and status by name; the upload form selects by id, so the ids are looked up.
 */
export function newRevisionData(file: File, details: DocumentDetails, lists: Partial<DocumentLists>): NewRevisionData {
	const { metadata } = details;
	return {
		file: { name: file.name, size: file.size, type: file.type },
		documentNumber: metadata.documentNumber,
		title: metadata.title,
		typeId: idOf(lists.documentTypes, metadata.type),
		disciplineId: idOf(lists.documentDisciplines, metadata.discipline),
		statusId: idOf(lists.documentStatuses, metadata.status),
		authorOrganisationId: details.authorOrganisation?.id ?? null,
		notes: metadata.notes ?? '',
		revision: metadata.revision
	};
}
