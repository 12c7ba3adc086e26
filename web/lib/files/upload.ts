import { failureText } from '$lib/api/client';
import { storagePaths, type StoredFile, type UploadTarget } from '$lib/api/files';
import { contentTypeFor } from './content-type';
import { partCount, partRange, usesMultipart } from './multipart-plan';
import { defaultTransport, isAbortError, type Transport, type TransportResponse } from '$lib/platform/upload-transport';

/** What an upload reads from: a File, or anything that slices like one. */
export interface UploadSource {
	readonly name: string;
	readonly size: number;
	readonly type: string;
	slice(start?: number, end?: number, contentType?: string): Blob;
}

/** `loaded` of `total` bytes sent; a null total means sent without byte progress. */
export type ProgressListener = (loaded: number, total: number | null) => void;

export interface UploadOptions {
	file: UploadSource;
	target: UploadTarget;
	signal: AbortSignal;
	onProgress?: ProgressListener;
}

export class UploadError extends Error {
	override readonly name = 'UploadError';
}

export const UPLOAD_CANCELLED = 'Upload cancelled';
/** Waits before each new try of a part that failed in transport or with a 5xx. */
export const PART_RETRY_DELAYS_MS = [1000, 2000, 4000] as const;

const jsonHeaders = { 'Content-Type': 'application/json' };

async function readJson(response: TransportResponse): Promise<unknown> {
	try {
		return JSON.parse(await response.text());
	} catch {
		return undefined;
	}
}

function asStoredFile(body: unknown): StoredFile {
	const documentId =
		typeof body === 'object' && body !== null ? (body as Record<string, unknown>).documentId : undefined;
	if (typeof documentId !== 'string' || documentId === '') throw new UploadError('Failed to parse response');
	return body as StoredFile;
}

function throwIfAborted(signal: AbortSignal): void {
	if (signal.aborted) throw new UploadError(UPLOAD_CANCELLED);
}

function wait(ms: number, signal: AbortSignal): Promise<void> {
	return new Promise((resolve, reject) => {
		const timer = setTimeout(() => {
			signal.removeEventListener('abort', onAbort);
			resolve();
		}, ms);
		const onAbort = () => {
			clearTimeout(timer);
			reject(new UploadError(UPLOAD_CANCELLED));
		};
		signal.addEventListener('abort', onAbort, { once: true });
	});
}

/** Runs a transport call, turning cancellation and transport failure into the given texts. */
async function carry(
	send: () => Promise<TransportResponse>,
	signal: AbortSignal,
	networkText: string
): Promise<TransportResponse> {
	try {
		return await send();
	} catch (error) {
		if (signal.aborted || isAbortError(error)) throw new UploadError(UPLOAD_CANCELLED);
		throw new UploadError(networkText);
	}
}

async function uploadSingle(options: UploadOptions, contentType: string, transport: Transport): Promise<StoredFile> {
	const { file, target, signal, onProgress } = options;
	const form = new FormData();
	form.append('file', file.slice(0, file.size, contentType), file.name);
	onProgress?.(0, null);
	const response = await carry(
		() =>
			transport({
				method: 'POST',
				url: storagePaths.single(target, contentType),
				body: form,
				signal,
				onUploadProgress: onProgress && ((loaded, total) => onProgress(loaded, total))
			}),
		signal,
		'Network error during upload'
	);
	if (response.status === 200) return asStoredFile(await readJson(response));
	// The storage limit is refused with 403 and read for `error` only.
	if (response.status === 403)
		throw new UploadError(failureText(await readJson(response), 'Storage limit exceeded', ['error']));
	throw new UploadError(`Upload failed: ${response.status}`);
}

interface PartAddress {
	partNumber: number;
	presignedUrl: string;
}

function readPartAddresses(body: unknown): { uploadId: string; parts: PartAddress[] } | undefined {
	if (typeof body !== 'object' || body === null) return undefined;
	const { uploadId, parts } = body as Record<string, unknown>;
	if (typeof uploadId !== 'string' || !Array.isArray(parts)) return undefined;
	const valid = parts.every(
		(part) => typeof part?.partNumber === 'number' && typeof part?.presignedUrl === 'string' && part.presignedUrl !== ''
	);
	return valid ? { uploadId, parts: parts as PartAddress[] } : undefined;
}

const isServerError = (status: number) => status >= 500 && status <= 599;

/** Sends one part, trying again after transport failures and 5xx answers. Resolves with its ETag. */
async function sendPart(
	part: PartAddress,
	options: UploadOptions,
	transport: Transport,
	onPartProgress: (loaded: number) => void
): Promise<string> {
	const { file, signal } = options;
	const { start, end } = partRange(part.partNumber, file.size);
	for (let attempt = 0; ; attempt++) {
		throwIfAborted(signal);
		onPartProgress(0);
		// Sliced here, just before sending, so that only the part in flight is ever read.
		const bytes = file.slice(start, end);
		let response: TransportResponse | undefined;
		let failure: UploadError;
		try {
			response = await carry(
				() =>
					transport({
						method: 'PUT',
						url: part.presignedUrl,
						body: bytes,
						signal,
						onUploadProgress: (loaded) => onPartProgress(loaded)
					}),
				signal,
				`Part ${part.partNumber} network error`
			);
		} catch (error) {
			if ((error as Error).message === UPLOAD_CANCELLED) throw error;
			failure = error as UploadError;
		}
		if (response) {
			if (response.status === 200 || response.status === 204) {
				const etag = response.header('ETag');
				if (!etag) throw new UploadError('No ETag returned from part upload');
				onPartProgress(end - start);
				return etag;
			}
			failure = new UploadError(`Part ${part.partNumber} upload failed: ${response.status}`);
			if (!isServerError(response.status)) throw failure;
		}
		const delay = PART_RETRY_DELAYS_MS[attempt];
		if (delay === undefined) throw failure!;
		await wait(delay, signal);
	}
}

async function uploadMultipart(options: UploadOptions, contentType: string, transport: Transport): Promise<StoredFile> {
	const { file, target, signal, onProgress } = options;
	const json = (url: string, body: unknown) =>
		carry(
			() => transport({ method: 'POST', url, body: JSON.stringify(body), headers: jsonHeaders, signal }),
			signal,
			'Network error during upload'
		);

	const requested = await json(storagePaths.partAddresses, {
		key: target.key,
		contentType,
		fileSize: file.size,
		partCount: partCount(file.size),
		projectId: target.projectId,
		organisationId: target.organisationId
	});
	const requestedBody = await readJson(requested);
	const plan = requested.status >= 200 && requested.status < 300 ? readPartAddresses(requestedBody) : undefined;
	if (!plan) throw new UploadError(failureText(requestedBody, 'Failed to get multipart upload URLs', ['error']));

	const etags: { partNumber: number; etag: string }[] = [];
	let finished = 0;
	onProgress?.(0, file.size);
	for (const part of plan.parts) {
		throwIfAborted(signal);
		const etag = await sendPart(part, options, transport, (loaded) => onProgress?.(finished + loaded, file.size));
		const { start, end } = partRange(part.partNumber, file.size);
		finished += end - start;
		etags.push({ partNumber: part.partNumber, etag });
	}

	throwIfAborted(signal);
	const completed = await json(storagePaths.completeParts, {
		uploadId: plan.uploadId,
		key: target.key,
		parts: etags,
		projectId: target.projectId,
		organisationId: target.organisationId,
		fileName: file.name,
		contentType,
		contentLength: file.size
	});
	if (completed.status < 200 || completed.status >= 300) throw new UploadError('Failed to complete multipart upload');
	return asStoredFile(await readJson(completed));
}

/**
 * Stores one file: as a single form post below the multipart threshold, else in parts sent
 * one after another to the addresses the service hands out. Fails with an UploadError whose
 * message is the text to show.
 */
export function uploadFile(options: UploadOptions, transport: Transport = defaultTransport): Promise<StoredFile> {
	const contentType = contentTypeFor(options.file.name, options.file.type);
	if (options.signal.aborted) return Promise.reject(new UploadError(UPLOAD_CANCELLED));
	return usesMultipart(options.file.size)
		? uploadMultipart(options, contentType, transport)
		: uploadSingle(options, contentType, transport);
}
