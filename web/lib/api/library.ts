/** The organisation's document library: folders, versioned files, access grants and public links. */
import { api, callService, getJson, sendAction, withQuery } from './client';
import { fileAnswer, type FileAnswer } from './files';
import { loadScreenData } from './screen-data';

export interface Person {
	firstName?: string | null;
	lastName?: string | null;
	email?: string | null;
}

export interface LibraryFolder {
	id: string;
	name: string;
	description?: string | null;
	path: string;
	parentFolderId: string | null;
	dateCreated: string;
	dateModified: string;
	permissionCount: number;
	createdBy: Person | null;
}

export interface LibraryDocument {
	id: string;
	fileName: string;
	originalFileName: string;
	contentType: string;
	contentLength: number;
	version: number;
	isActive: boolean;
	storageKey: string;
	thumbnailStorageKey?: string | null;
	hasThumbnail: boolean;
	thumbnailGeneratedAt?: string | null;
	lastAccessedAt?: string | null;
	dateCreated: string;
	dateModified: string;
	permissionCount: number;
	uploadedBy: Person | null;
	folderId: string | null;
	/** The caller's level on it: view, download, edit, delete or manage. */
	access?: string;
}

export interface FolderSummary {
	id: string;
	name: string;
	path: string;
	parentId: string | null;
}

export interface LibraryPage {
	organisationId: string;
	folders: LibraryFolder[];
	documents: LibraryDocument[];
	tree: FolderSummary[];
	currentFolder: LibraryFolder | null;
	currentAccess: string;
	canUpload: boolean;
	breadcrumbs: { id: string; name: string }[];
}

export const loadLibrary = (organisationId: string, folder: string | null) =>
	loadScreenData<LibraryPage>(withQuery(api`/organisation/${organisationId}/documents`, { folder }), [
		'folders',
		'documents',
		'tree'
	]);

export const loadFolderLevel = (organisationId: string, parent: string | null) =>
	getJson<{ folders: FolderSummary[] }>(withQuery(api`/${organisationId}/documents/folders`, { parent }), {
		fallback: 'Failed to load folders'
	});

export const createFolder = (organisationId: string, parentId: string | null, name: string, description: string) =>
	sendAction(api`/${organisationId}/documents/folders/${parentId ?? 'root'}`, {
		body: { name, description },
		fallback: 'Failed to create folder'
	});

export type EntryKind = 'folders' | 'documents';

export const renameEntry = (organisationId: string, kind: EntryKind, id: string, name: string) =>
	sendAction(api`/${organisationId}/documents/${kind}/${id}`, {
		method: 'PATCH',
		body: { name },
		fallback: 'Failed to rename item'
	});

export const moveEntry = (organisationId: string, kind: EntryKind, id: string, target: string | null) =>
	sendAction(api`/${organisationId}/documents/${kind}/${id}`, {
		method: 'PATCH',
		body: kind === 'folders' ? { parentFolderId: target } : { folderId: target },
		fallback: 'Failed to move item'
	});

export const copyEntry = (organisationId: string, kind: EntryKind, id: string, target: string | null) =>
	sendAction(api`/${organisationId}/documents/${kind}/${id}/copy`, {
		body: { folderId: target },
		fallback: 'Failed to copy item'
	});

export const deleteEntry = (organisationId: string, kind: EntryKind, id: string) =>
	sendAction(api`/${organisationId}/documents/${kind}/${id}`, { method: 'DELETE', fallback: 'Failed to delete item' });

export const uploadToLibrary = (organisationId: string, file: File, folderId: string | null) => {
	const form = new FormData();
	if (folderId) form.append('folderId', folderId);
	form.append('file', file, file.name);
	return callService(api`/${organisationId}/documents/upload`, {
		method: 'POST',
		body: form,
		fallback: 'Failed to upload files'
	});
};

export const supersedeDocument = (organisationId: string, id: string, file: File, comments: string) => {
	const form = new FormData();
	form.append('documentId', id);
	if (comments.trim()) form.append('comments', comments.trim());
	form.append('file', file, file.name);
	return callService(api`/${organisationId}/documents/documents/${id}/supersede`, {
		method: 'POST',
		body: form,
		fallback: 'Failed to supersede document'
	});
};

export const libraryDownloadPath = (organisationId: string, id: string) =>
	api`/${organisationId}/documents/documents/${id}/download`;

export const libraryThumbnailPath = (organisationId: string, id: string) =>
	api`/${organisationId}/documents/documents/${id}/thumbnail`;

export const bulkDownload = (organisationId: string, documentIds: string[], folderIds: string[]): Promise<FileAnswer> =>
	fileAnswer(
		api`/${organisationId}/documents/bulk-download`,
		{ method: 'POST', body: { documentIds, folderIds } },
		'Failed to download files'
	);

export interface AccessGrant {
	id: string;
	template: { id: string; name: string; description?: string | null };
	permissions: string[];
}

export interface AccessTemplate {
	id: string;
	name: string;
	description?: string | null;
}

export const loadGrants = (organisationId: string, kind: EntryKind, id: string) =>
	getJson<{ data: { permissions: AccessGrant[]; availableTemplates: AccessTemplate[] } }>(
		api`/${organisationId}/documents/${kind}/${id}/permissions`,
		{ fallback: kind === 'folders' ? 'Failed to fetch folder permissions' : 'Failed to fetch document permissions' }
	);

export const grantAccess = (
	organisationId: string,
	kind: EntryKind,
	id: string,
	permissionTemplateId: string,
	permissions: string[]
) =>
	sendAction(api`/${organisationId}/documents/${kind}/${id}/permissions`, {
		body: { permissionTemplateId, permissions },
		fallback: 'Failed to grant permission'
	});

export const removeGrant = (organisationId: string, kind: EntryKind, id: string, permissionId: string) =>
	sendAction(withQuery(api`/${organisationId}/documents/${kind}/${id}/permissions`, { permissionId }), {
		method: 'DELETE',
		fallback: 'Failed to remove permission'
	});

export const createLibraryLink = (
	organisationId: string,
	documentIds: string[],
	folderIds: string[],
	expirationDays: number
) =>
	sendAction<{ data: { token: string } }>(api`/${organisationId}/documents/public-link`, {
		body: { documentIds, folderIds, expirationDays },
		failure: ['message', 'error'],
		fallback: 'Failed to create link'
	});
