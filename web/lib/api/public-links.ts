/** The public pages behind shared links: their data and downloads, all carrying the link's token. */
import { api, withQuery } from './client';
import { fileAnswer, type FileAnswer } from './files';
import { loadScreenData } from './screen-data';

export interface SharedBy {
	firstName?: string | null;
	lastName?: string | null;
	email?: string | null;
}

export interface SharedProjectDocument {
	id: string;
	documentNumber: string;
	documentName: string;
	revision: string;
	fileName: string;
	contentType: string;
	size: number;
}

export interface ProjectShare {
	token: string;
	link: { projectName: string; expiresAt: string; accessCount: number };
	createdBy: SharedBy | null;
	documents: SharedProjectDocument[];
}

export const loadProjectShare = (token: string) =>
	loadScreenData<ProjectShare>(api`/public/${token}`, ['link', 'documents']);

export const projectShareFilePath = (token: string, documentId: string) =>
	withQuery(api`/files/download`, { documentId, token });

export const projectShareZip = (token: string, documentIds: string[]): Promise<FileAnswer> =>
	fileAnswer(
		api`/documents/downloadzip`,
		{ method: 'POST', body: { documentIds, token } },
		'Failed to download ZIP file'
	);

export interface SharedFolder {
	id: string;
	name: string;
	description?: string | null;
	dateCreated: string;
}

export interface SharedLibraryDocument {
	id: string;
	fileName: string;
	version: number;
	contentType: string;
	contentLength: number;
	dateCreated: string;
}

export interface LibraryShare {
	token: string;
	link: { organisationName: string; expiresAt: string; accessCount: number };
	createdBy: SharedBy | null;
	folders: SharedFolder[];
	documents: SharedLibraryDocument[];
	currentFolder?: { id: string; name: string; description?: string | null };
	breadcrumbs?: { id: string; name: string }[];
}

export const loadLibraryShare = (token: string) =>
	loadScreenData<LibraryShare>(api`/public/organisation/${token}`, ['link', 'folders', 'documents']);

export const loadLibraryShareFolder = (token: string, folderId: string) =>
	loadScreenData<LibraryShare>(api`/public/organisation/${token}/folder/${folderId}`, [
		'link',
		'folders',
		'documents',
		'currentFolder'
	]);

export const libraryShareFilePath = (token: string, documentId: string) =>
	api`/public/organisation/documents/${documentId}/download/${token}`;

export const libraryShareZip = (token: string): Promise<FileAnswer> =>
	fileAnswer(api`/public/organisation/${token}/download-all`, {}, 'Failed to download all files');
