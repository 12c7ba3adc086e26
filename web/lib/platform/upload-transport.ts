import { resolveUrl } from './address';
import { isWeb } from './kind';
import { request } from './request';

export interface TransportRequest {
	method: 'POST' | 'PUT';
	url: string;
	body: FormData | Blob | string;
	headers?: Record<string, string>;
	signal: AbortSignal;
	/** Asks for byte progress; only a plain browser can report it. */
	onUploadProgress?: (loaded: number, total: number) => void;
}

export interface TransportResponse {
	status: number;
	header(name: string): string | null;
	text(): Promise<string>;
}

/**
 * Sends one upload request. Resolves for every HTTP status; rejects with an AbortError when
 * the signal aborts and with any other error when the request could not be carried.
 */
export type Transport = (request: TransportRequest) => Promise<TransportResponse>;

function abortError(): DOMException {
	return new DOMException('Upload cancelled', 'AbortError');
}

export function isAbortError(error: unknown): boolean {
	return error instanceof DOMException && error.name === 'AbortError';
}

/** XMLHttpRequest is the only browser request that reports upload progress. */
function xhrSend(sent: TransportRequest): Promise<TransportResponse> {
	return new Promise((resolve, reject) => {
		if (sent.signal.aborted) {
			reject(abortError());
			return;
		}
		const xhr = new XMLHttpRequest();
		xhr.open(sent.method, resolveUrl(sent.url));
		for (const [name, value] of Object.entries(sent.headers ?? {})) xhr.setRequestHeader(name, value);
		const onAbort = () => xhr.abort();
		sent.signal.addEventListener('abort', onAbort, { once: true });
		const settle = () => sent.signal.removeEventListener('abort', onAbort);
		xhr.upload.onprogress = (event) => {
			if (event.lengthComputable) sent.onUploadProgress?.(event.loaded, event.total);
		};
		xhr.onload = () => {
			settle();
			const body = xhr.responseText;
			resolve({ status: xhr.status, header: (name) => xhr.getResponseHeader(name), text: async () => body });
		};
		xhr.onerror = () => {
			settle();
			reject(new TypeError('Network error'));
		};
		xhr.onabort = () => {
			settle();
			reject(abortError());
		};
		xhr.send(sent.body);
	});
}

/** Through the request layer, so that on the desktop the host's cookie jar carries the session. */
async function requestSend(sent: TransportRequest): Promise<TransportResponse> {
	if (sent.signal.aborted) throw abortError();
	try {
		const response = await request(sent.url, {
			method: sent.method,
			body: sent.body,
			headers: sent.headers,
			signal: sent.signal
		});
		return { status: response.status, header: (name) => response.headers.get(name), text: () => response.text() };
	} catch (error) {
		if (sent.signal.aborted) throw abortError();
		throw error;
	}
}

export const defaultTransport: Transport = (sent) =>
	sent.onUploadProgress && isWeb() && typeof XMLHttpRequest !== 'undefined' ? xhrSend(sent) : requestSend(sent);

/** Whether byte progress will be reported on this platform. */
export function reportsUploadProgress(): boolean {
	return isWeb();
}
