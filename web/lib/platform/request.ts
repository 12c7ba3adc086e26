import { resolveUrl } from './address';
import { isDesktop } from './kind';
import type { HostFetchOptions } from './host-fetch';

export type RequestBody = string | FormData | Blob | ArrayBuffer | Uint8Array<ArrayBuffer> | URLSearchParams | null;

export interface RequestOptions extends Omit<RequestInit, 'headers' | 'body' | 'method'> {
	method?: string;
	headers?: Record<string, string>;
	body?: RequestBody;
	signal?: AbortSignal;
	/** Desktop only: handed to the host's HTTP client. */
	maxRedirections?: number;
	connectTimeout?: number;
	proxy?: unknown;
	danger?: unknown;
}

function hasHeader(headers: Record<string, string>, name: string): boolean {
	const wanted = name.toLowerCase();
	return Object.keys(headers).some((key) => key.toLowerCase() === wanted);
}

/**
 * JSON is the default body type for anything but GET. Form data must go without a content
 * type so the transport can set the multipart boundary, and a caller's own content type
 * (in any letter case) wins.
 */
export function requestHeaders(
	method: string,
	body: RequestBody | undefined,
	headers: Record<string, string> | undefined
): Record<string, string> | undefined {
	const own = headers ?? {};
	const isFormData = typeof FormData !== 'undefined' && body instanceof FormData;
	if (method !== 'GET' && !isFormData && !hasHeader(own, 'Content-Type')) {
		return { 'Content-Type': 'application/json', ...own };
	}
	return headers;
}

type HostFetch = (url: string, init: HostFetchOptions) => Promise<Response>;
let hostFetchLoad: Promise<HostFetch> | undefined;

function loadHostFetch(): Promise<HostFetch> {
	hostFetchLoad ??= import('./host-fetch').then((module) => module.hostFetch);
	return hostFetchLoad;
}

/**
 * Every call to the service goes through here. Resolves for any HTTP status; rejects only
 * on network failure or cancellation.
 */
export async function request(url: string, options: RequestOptions = {}): Promise<Response> {
	const method = (options.method ?? 'GET').toUpperCase();
	const headers = requestHeaders(method, options.body, options.headers);
	const address = resolveUrl(url);
	const init = { credentials: 'include' as RequestCredentials, ...options, method, headers };

	if (isDesktop()) {
		const hostFetch = await loadHostFetch();
		return hostFetch(address, init);
	}
	const { maxRedirections: _r, connectTimeout: _c, proxy: _p, danger: _d, ...webInit } = init;
	return fetch(address, webInit as RequestInit);
}
