/** The document viewer: its page data, mark-up and drawing-number links. */
import type { Annotation, NewAnnotation, AnnotationData } from '$lib/viewer/annotations';
import { api, getJson, loadPageData, sendAction, withQuery } from './client';
import type { DocumentRecord } from './documents';

export interface ViewerPage {
	documents: DocumentRecord[];
}

export const loadViewerPage = (organisationId: string, projectId: string, ids: string[]) =>
	loadPageData<ViewerPage>({
		path: withQuery(api`/project/${organisationId}/${projectId}/documents/view`, { ids: ids.join(',') })
	});

export const listAnnotations = (documentId: string) =>
	getJson<{ data: Annotation[] }>(api`/documents/${documentId}/annotations`, {
		fallback: 'Failed to load annotations'
	});

export const createAnnotation = (annotation: NewAnnotation) =>
	sendAction<{ data: Annotation }>(api`/documents/${annotation.documentId}/annotations`, {
		body: annotation,
		fallback: 'Failed to save annotation'
	});

export const updateAnnotation = (
	documentId: string,
	id: string,
	changes: Partial<Pick<Annotation, 'content' | 'color' | 'opacity'>> & { annotationData?: AnnotationData }
) =>
	sendAction(api`/documents/${documentId}/annotations/${id}`, {
		method: 'PUT',
		body: changes,
		fallback: 'Failed to update annotation'
	});

export const deleteAnnotation = (documentId: string, id: string) =>
	sendAction(api`/documents/${documentId}/annotations/${id}`, {
		method: 'DELETE',
		fallback: 'Failed to delete annotation'
	});

export const findByNumber = (documentNumbers: string[], projectId: string) =>
	sendAction<{ results: Record<string, { id: string }> }>(api`/documents/find-by-number`, {
		body: { documentNumbers, projectId },
		fallback: 'Failed to resolve drawing numbers'
	});

/** The project's current documents by discipline, for the pickers. */
export const loadProjectDocuments = (projectId: string) =>
	getJson<{ data: Record<string, DocumentRecord[]> }>(withQuery(api`/documents/project-documents`, { projectId }), {
		fallback: 'Failed to load documents'
	});

export const loadNumberRevisions = (projectId: string, documentNumber: string) =>
	getJson<{ data: DocumentRecord[] }>(
		withQuery(api`/documents/project-documents/revisions`, { projectId, documentNumber }),
		{ fallback: 'Failed to load revisions' }
	);
