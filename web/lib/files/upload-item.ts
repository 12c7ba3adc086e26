import { clientId } from '$lib/ids/client-id';
import type { StoredFile, UploadTarget } from '$lib/api/files';
import { uploadFile, UploadError, UPLOAD_CANCELLED, type UploadSource } from './upload';
import type { Transport } from '$lib/platform/upload-transport';

export type UploadStatus = 'pending' | 'uploading' | 'done' | 'failed' | 'cancelled';

/** One file in flight, as an upload list shows it. Works as plain data or as a $state proxy. */
export interface UploadItem {
	/** The upload id, also used in the storage key. */
	id: string;
	/** Empty until the file is stored. */
	documentId: string;
	name: string;
	size: number;
	type: string;
	/** 0–100, or -1 while sending with the amount unknown. */
	progress: number;
	/** Bytes per second. */
	speed: number;
	lastLoaded: number;
	/** Milliseconds. */
	lastTime: number;
	controller: AbortController;
	status: UploadStatus;
	error: string;
}

export function createUploadItem(file: UploadSource, id: string = clientId()): UploadItem {
	return {
		id,
		documentId: '',
		name: file.name,
		size: file.size,
		type: file.type,
		progress: 0,
		speed: 0,
		lastLoaded: 0,
		lastTime: Date.now(),
		controller: new AbortController(),
		status: 'pending',
		error: ''
	};
}

/** Applies one progress report; events that arrive in the same millisecond are skipped. */
export function recordProgress(item: UploadItem, loaded: number, total: number | null, now: number = Date.now()): void {
	if (total === null) {
		item.progress = -1;
		return;
	}
	const elapsed = now - item.lastTime;
	if (total <= 0 || elapsed <= 0) return;
	item.progress = (loaded / total) * 100;
	item.speed = Math.max(0, (loaded - item.lastLoaded) / (elapsed / 1000));
	item.lastLoaded = loaded;
	item.lastTime = now;
}

/**
 * Uploads the item's file and keeps the item up to date. Resolves with the stored file, or
 * with null when it failed or was cancelled (the item's status and error tell which).
 */
export async function runUpload(
	item: UploadItem,
	file: UploadSource,
	target: UploadTarget,
	transport?: Transport
): Promise<StoredFile | null> {
	item.status = 'uploading';
	item.error = '';
	item.lastTime = Date.now();
	item.lastLoaded = 0;
	try {
		const stored = await uploadFile(
			{
				file,
				target,
				signal: item.controller.signal,
				onProgress: (loaded, total) => recordProgress(item, loaded, total)
			},
			transport
		);
		item.documentId = stored.documentId;
		item.progress = 100;
		item.status = 'done';
		return stored;
	} catch (error) {
		item.error = error instanceof UploadError ? error.message : 'Network error during upload';
		item.status = item.error === UPLOAD_CANCELLED ? 'cancelled' : 'failed';
		return null;
	}
}

export function cancelUpload(item: UploadItem): void {
	item.controller.abort();
}
