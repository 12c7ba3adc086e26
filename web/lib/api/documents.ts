/** Document control: the register, temporary documents, document details and document settings. */
import { api, getJson, loadPageData, sendAction, withQuery, type FailureField } from './client';
import { fileAnswer } from './files';

/** These screens read a failed answer's `message` first. */
const MESSAGE_FIRST: readonly FailureField[] = ['message', 'error'];

export interface DocumentAuthor {
	name: string | null;
	email: string | null;
	avatarUrl: string | null;
	avatarStorageKey: string | null;
	organisation: string | null;
	organisationUserId: string | null;
}

/** One revision of one document, as the register lists it. */
export interface DocumentRecord {
	id: string;
	documentId: string;
	documentNumber: string;
	documentName: string;
	fileName: string;
	contentType: string;
	size: number | null;
	hasThumbnail: boolean;
	thumbnailStorageKey: string | null;
	thumbnailGeneratedAt: string | null;
	revision: string;
	revisionDate: string | null;
	dateCreated: string;
	dateModified: string;
	createdBy: string | null;
	status: string | null;
	discipline: string | null;
	type: string | null;
	author: DocumentAuthor | null;
	organisation: string | null;
	organisationId: string;
	projectId: string;
	registered?: number;
	hasMail: boolean;
	isOlderRevision: boolean;
	obsolete: number;
}

export interface RevisionHistoryEntry {
	revision: string;
	revisionDate: string | null;
	documentId: string;
	hasMail: boolean;
}

/** Document number → its revisions, oldest first. */
export type RevisionHistory = Record<string, RevisionHistoryEntry[]>;

export type ListKind = 'type' | 'status' | 'discipline';

/** An entry of a document list (type, status or discipline). */
export interface ListEntry {
	id: string;
	name: string;
	description?: string | null;
	organisationId?: string;
	projectId?: string | null;
	/** Statuses only. */
	documentStatusStyle?: string;
	/** An organisation template as a project sees it. */
	isActive?: boolean;
	/** In the upload lists: where the entry comes from. */
	level?: 'organisation' | 'project';
}

export interface RegisterDocuments {
	data: DocumentRecord[];
	allDocuments: DocumentRecord[];
	documentStatuses: ListEntry[];
	revisionHistory: RevisionHistory;
}

export interface RegisterPage {
	documents: RegisterDocuments;
	/** The project has document types and statuses to upload with. */
	hasDocumentSettings: boolean;
	/** The organisation keeps document templates the project could activate. */
	hasOrgTemplates: boolean;
}

export const loadRegister = (organisationId: string, projectId: string) =>
	loadPageData<RegisterPage>({ path: api`/project/${organisationId}/${projectId}/documents/register` });

export interface TemporaryPage {
	data: DocumentRecord[];
	documentStatuses: ListEntry[];
	revisionHistory: RevisionHistory;
}

export const loadTemporary = (organisationId: string, projectId: string) =>
	loadPageData<TemporaryPage>({ path: api`/project/${organisationId}/${projectId}/documents/temp` });

export interface PersonName {
	firstName: string;
	lastName: string;
	email: string;
	avatarUrl: string | null;
}

export interface DocumentDetails {
	document: { id: string; fileName: string; contentType: string; contentLength: number };
	metadata: {
		registered: number;
		documentNumber: string;
		title: string;
		revision: string;
		revisionDate: string | null;
		status: string | null;
		statusStyle?: string;
		discipline: string | null;
		type: string | null;
		notes: string;
		dateCreated: string;
		dateModified: string;
	};
	author: PersonName | null;
	authorOrganisation: { id: string; name: string } | null;
}

export interface RevisionCard {
	document: { id: string; fileName: string; contentLength: number };
	metadata: {
		revision: string;
		title: string;
		status: string | null;
		revisionDate: string | null;
		dateCreated: string;
	};
	hasMail: boolean;
}

export interface MailReference {
	mailItem: { id: string; mailNumber: string; subject: string; dateCreated: string };
	fromUser: PersonName | null;
	fromOrganisation: { name: string } | null;
}

export interface DetailsPage {
	document: DocumentDetails;
	revisions: RevisionCard[];
	mailReferences: MailReference[];
	documentStatuses: ListEntry[];
}

export const loadDetails = (organisationId: string, projectId: string, documentId: string) =>
	loadPageData<DetailsPage>({ path: api`/project/${organisationId}/${projectId}/documents/${documentId}` });

/** The fields the edit sheet reads and writes. */
export interface EditableDocument {
	id: string;
	documentId: string;
	fileName: string;
	contentType: string;
	contentLength: number;
	registered: number;
	documentNumber: string;
	title: string;
	typeId: string | null;
	revision: string;
	revisionDate: string | null;
	statusId: string | null;
	disciplineId: string | null;
	notes: string;
	authorOrganisationId: string | null;
}

export const getDocumentFields = (id: string) =>
	getJson<{ data: EditableDocument }>(api`/documents/${id}`, {
		fallback: 'Failed to load document details',
		failure: MESSAGE_FIRST
	});

export const getPageCount = (id: string) =>
	getJson<{ data: { pageCount: number | null; isPDF: boolean } }>(api`/documents/${id}/pagecount`, {
		fallback: 'Failed to count pages'
	});

export const fetchDocumentFile = (id: string) =>
	fileAnswer(api`/documents/${id}/download`, {}, 'Failed to download document');

export const markObsolete = (documentIds: string[], fallback: string) =>
	sendAction<{ message?: string }>(api`/documents/mark-obsolete`, {
		body: { documentIds },
		fallback,
		failure: MESSAGE_FIRST
	});

export const deleteDocument = (id: string) =>
	sendAction(api`/documents/${id}`, {
		method: 'DELETE',
		fallback: 'Failed to delete document',
		failure: MESSAGE_FIRST
	});

export const combinePdfs = (documentIds: string[]) =>
	fileAnswer(api`/documents/combinepdfs`, { method: 'POST', body: { documentIds } }, 'Failed to combine PDFs');

export const createPublicLink = (body: {
	documentIds: string[];
	expirationDays: 7 | 30;
	projectId: string;
	organisationId: string;
}) =>
	sendAction<{ data: { token: string } }>(api`/documents/public-link`, {
		body,
		fallback: 'Failed to create public link',
		failure: MESSAGE_FIRST
	});

export interface DocumentLists {
	documentTypes: ListEntry[];
	documentStatuses: ListEntry[];
	documentDisciplines: ListEntry[];
}

/** The lists a project uses (or, without a project, the organisation's templates). */
export const loadFormLists = (organisationId: string, projectId: string) =>
	getJson<DocumentLists>(withQuery(api`/documents/templates`, { organisationId, projectId }), {
		fallback: 'Failed to load document lists'
	});

export const loadUploadLists = (organisationId: string, projectId: string) =>
	getJson<{ data: DocumentLists }>(
		withQuery(api`/documents/templates/load-for-upload`, { organisationId, projectId }),
		{ fallback: 'Error loading dropdown data' }
	);

export const loadProjectOrganisations = (projectId: string) =>
	getJson<{ data: { id: string; name: string }[] }>(
		withQuery(api`/documents/project-user-organisations`, { projectId }),
		{ fallback: 'Error loading project organisations' }
	);

export interface NewRevisionBody {
	documentId: string;
	documentNumber: string;
	title: string;
	revision: string;
	typeId: string | null;
	statusId: string | null;
	disciplineId: string | null;
	authorOrganisationId: string | null;
	notes: string;
	revisionDate: string;
	registered: 1;
	organisationId: string;
}

export const registerNewRevision = (body: NewRevisionBody, fallback: string) =>
	sendAction(api`/documents/register/create`, { body, fallback, failure: MESSAGE_FIRST });

/** What the edit sheet saves: empty texts for cleared choices, null for a cleared date. */
export interface SavedDocument {
	id: string;
	documentNumber: string;
	title: string;
	typeId: string;
	revision: string;
	revisionDate: string | null;
	statusId: string;
	disciplineId: string;
	notes: string;
	authorOrganisationId: string;
}

export const saveDocument = (body: SavedDocument) =>
	sendAction(api`/documents/register`, { body, fallback: 'Failed to update document', failure: MESSAGE_FIRST });

export const registerDocuments = (documentIds: string[]) =>
	sendAction<{ type?: string; message?: string }>(api`/documents/register-status`, {
		body: { documentIds },
		fallback: 'Failed to register documents',
		failure: MESSAGE_FIRST
	});

// ---- Document settings ----

const LIST_PATHS: Record<ListKind, string> = { type: 'types', status: 'statuses', discipline: 'disciplines' };
const DEFAULT_PATHS: Record<ListKind, string> = {
	type: 'document-types',
	status: 'document-statuses',
	discipline: 'document-disciplines'
};
export const LIST_FIELDS = {
	type: 'documentTypes',
	status: 'documentStatuses',
	discipline: 'documentDisciplines'
} as const satisfies Record<ListKind, keyof DocumentLists>;
const ACTIVATION_IDS: Record<ListKind, string> = {
	type: 'documentTypeId',
	status: 'documentStatusId',
	discipline: 'documentDisciplineId'
};

export interface EntryFields {
	id: string;
	name: string;
	description: string | null;
	organisationId: string;
	projectId?: string;
	documentStatusStyle?: string;
}

export const createEntry = (kind: ListKind, body: EntryFields, fallback: string) =>
	sendAction<{ data: ListEntry }>(api`/documents/templates/${LIST_PATHS[kind]}`, {
		body,
		fallback,
		failure: MESSAGE_FIRST
	});

export const updateEntry = (
	kind: ListKind,
	id: string,
	body: { name: string; description: string | null; documentStatusStyle?: string },
	fallback: string
) =>
	sendAction<{ data: ListEntry }>(api`/documents/templates/${LIST_PATHS[kind]}/${id}`, {
		method: 'PUT',
		body,
		fallback,
		failure: MESSAGE_FIRST
	});

export const deleteEntry = (kind: ListKind, id: string, fallback: string) =>
	sendAction(api`/documents/templates/${LIST_PATHS[kind]}/${id}`, {
		method: 'DELETE',
		fallback,
		failure: MESSAGE_FIRST
	});

/** Creates the default entries of one list, for the organisation or (with a project) for the project. */
export function createDefaults(
	kind: ListKind,
	organisationId: string,
	projectId: string | undefined,
	fallback: string
) {
	const path = projectId
		? api`/projects/${projectId}/documents/templates/${DEFAULT_PATHS[kind]}/defaults`
		: api`/documents/templates/${DEFAULT_PATHS[kind]}/defaults`;
	return sendAction<Partial<DocumentLists>>(path, { body: { organisationId }, fallback, failure: MESSAGE_FIRST });
}

export const activateEntry = (kind: ListKind, id: string, projectId: string, isActive: boolean, fallback: string) =>
	sendAction(api`/documents/${DEFAULT_PATHS[kind]}/activate`, {
		body: { [ACTIVATION_IDS[kind]]: id, projectId, isActive },
		fallback,
		failure: MESSAGE_FIRST
	});

export const activateDocumentSettings = (projectId: string, organisationId: string) =>
	sendAction(api`/projects/${projectId}/activate-templates/documents`, {
		body: { organisationId },
		fallback: 'Failed to activate document settings'
	});

export interface WorkflowTemplate {
	id: string;
	name: string;
	steps: { name: string; order?: number }[];
	isActive?: boolean;
}

export const activateWorkflowTemplate = (workflowTemplateId: string, projectId: string, activate: boolean) =>
	sendAction(api`/contracts/templates/workflow-templates/activate`, {
		body: { workflowTemplateId, projectId, activate },
		fallback: 'Failed to update workflow template activation',
		failure: MESSAGE_FIRST
	});

export const deleteWorkflowTemplate = (id: string) =>
	sendAction(api`/contracts/templates/workflow-templates/${id}`, {
		method: 'DELETE',
		fallback: 'Failed to delete workflow template',
		failure: MESSAGE_FIRST
	});

export type OrganisationSettingsPage = DocumentLists;

export const loadOrganisationSettings = (organisationId: string) =>
	loadPageData<OrganisationSettingsPage>({ path: api`/organisation/${organisationId}/tools/document-templates` });

/** The project tools layout: the document lists of the project and of its organisation. */
export interface ProjectToolsLayout extends DocumentLists {
	orgDocumentTypes: ListEntry[];
	orgDocumentStatuses: ListEntry[];
	orgDocumentDisciplines: ListEntry[];
	workflowTemplates: WorkflowTemplate[];
	orgWorkflowTemplates: WorkflowTemplate[];
	hasDocumentSettings: boolean;
	hasOrgTemplates: boolean;
}

export const loadProjectToolsLayout = (organisationId: string, projectId: string) =>
	loadPageData<ProjectToolsLayout>({ path: api`/project/${organisationId}/${projectId}/tools/layout` });
