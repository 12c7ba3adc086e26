/** A project's site photos and their albums. */
import { api, callService, getJson, sendAction, withQuery } from './client';
import { loadScreenData } from './screen-data';
import type { Person } from './library';

export interface Album {
	id: string;
	name: string;
	description?: string | null;
	path: string;
	parentId?: string | null;
	dateCreated: string;
	dateModified: string;
	createdBy?: Person | null;
}

export interface Photo {
	id: string;
	fileName: string;
	originalFileName: string;
	contentType: string;
	contentLength: number;
	dateCreated: string;
	dateModified: string;
	uploadedBy: Person | null;
	storageKey: string;
	hasThumbnail: boolean;
	thumbnailStorageKey?: string | null;
	exifData: Record<string, unknown>;
	dateTaken?: string | null;
	location?: string | null;
	latitude?: number | null;
	longitude?: number | null;
	description?: string | null;
	tags: string[];
	albumId: string | null;
}

export interface PhotosPage {
	albums: Album[];
	photos: Photo[];
	breadcrumbs: { id: string; name: string }[];
	currentAlbum: string | null;
	organisationId: string;
	projectId: string;
}

export const loadPhotos = (organisationId: string, projectId: string, album: string | null) =>
	loadScreenData<PhotosPage>(withQuery(api`/project/${organisationId}/${projectId}/quality-safety/photos`, { album }), [
		'albums',
		'photos'
	]);

const base = (organisationId: string, projectId: string) => api`/${organisationId}/${projectId}/photos`;

export const uploadPhoto = (organisationId: string, projectId: string, file: File, albumId: string | null) => {
	const form = new FormData();
	if (albumId) form.append('albumId', albumId);
	form.append('file', file, file.name);
	return callService(`${base(organisationId, projectId)}/upload`, {
		method: 'POST',
		body: form,
		fallback: 'Failed to upload photos'
	});
};

export const createAlbum = (
	organisationId: string,
	projectId: string,
	name: string,
	description: string,
	parentAlbumId: string | null
) =>
	sendAction(`${base(organisationId, projectId)}/albums`, {
		body: { name, description: description.trim() || null, parentAlbumId },
		fallback: 'Failed to create album. Please try again.'
	});

export const changeAlbum = (
	organisationId: string,
	projectId: string,
	change: { id: string; name: string } | { id: string; parentAlbumId: string | null }
) =>
	sendAction(`${base(organisationId, projectId)}/albums`, {
		method: 'PATCH',
		body: change,
		fallback: 'Failed to move item'
	});

export const changePhoto = (
	organisationId: string,
	projectId: string,
	photoId: string,
	change: { fileName: string } | { albumId: string | null }
) =>
	sendAction(`${base(organisationId, projectId)}/photos/${encodeURIComponent(photoId)}`, {
		method: 'PATCH',
		body: change,
		fallback: 'Failed to move item'
	});

export const deleteAlbum = (organisationId: string, projectId: string, id: string) =>
	sendAction(withQuery(`${base(organisationId, projectId)}/albums`, { id }), {
		method: 'DELETE',
		fallback: 'Failed to delete item'
	});

export const deletePhoto = (organisationId: string, projectId: string, photoId: string) =>
	sendAction(withQuery(`${base(organisationId, projectId)}/upload`, { photoId }), {
		method: 'DELETE',
		fallback: 'Failed to delete item'
	});

export const listAlbums = (organisationId: string, projectId: string, parent: string | null) =>
	getJson<{ data: { id: string; name: string; path: string; parentId: string | null }[] }>(
		withQuery(`${base(organisationId, projectId)}/albums`, { parent }),
		{ fallback: 'Failed to load folders' }
	);

export const photoFilePath = (organisationId: string, projectId: string, photoId: string, display = false) =>
	withQuery(`${base(organisationId, projectId)}/photos/${encodeURIComponent(photoId)}/download`, {
		display: display ? 'true' : null
	});

export const photoThumbnailPath = (organisationId: string, projectId: string, photoId: string) =>
	`${base(organisationId, projectId)}/photos/${encodeURIComponent(photoId)}/thumbnail`;
