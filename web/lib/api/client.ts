/**
 * The service client. Every screen reaches the service through this module and one small module
 * per area beside it (`shell.ts`, `organisations.ts`, `dashboard.ts`, …); the transport (the
 * browser's fetch or the desktop host's HTTP client) stays in `$lib/platform`.
 *
 * A new area adds `lib/api/<area>.ts` holding its records and one function per operation:
 *
 *     export interface MailItem { id: string; subject: string }
 *
 *     export const loadInbox = (organisationId: string, projectId: string) =>
 *         loadPageData<{ mail: MailItem[] }>({ path: api`/project/${organisationId}/${projectId}/mail/inbox` });
 *
 *     export const archiveMail = (mailId: string) =>
 *         sendAction(api`/mail/${mailId}/archive`, { fallback: 'Failed to archive mail' });
 *
 * - Paths are written only in `lib/api`, with the `api` tag: each value put into the path
 *   becomes one encoded segment. `withQuery` adds a query string.
 * - Page data: `loadPageData` never fails a navigation; it keeps the data the screen had.
 * - Changes: `sendAction` (POST unless told otherwise); other reads: `getJson`. Both answer a
 *   `ServiceResult`; a failure carries the text to show, read from the answer's `error`, then
 *   its `message` (give `failure` where the operation reads them otherwise), else the fallback.
 * - Records several areas share live in `records.ts`; the rest in their area's module.
 */
import { request, type RequestBody } from '$lib/platform/request';

/**
 * A service path: "/api" followed by the literal parts, each value encoded as one segment. A
 * value of "." or ".." is refused: the address parser would still read it as a step up the path.
 */
export function api(parts: TemplateStringsArray, ...values: (string | number)[]): string {
	let path = `/api${parts[0]}`;
	values.forEach((value, index) => {
		const text = String(value);
		if (text === '.' || text === '..') throw new Error(`Not a path segment: "${text}"`);
		path += encodeURIComponent(text) + parts[index + 1];
	});
	return path;
}

export type QueryValue = string | number | boolean | null | undefined;

/** Adds the given query fields; empty (null or undefined) ones are left out. */
export function withQuery(path: string, query: Record<string, QueryValue>): string {
	const fields = Object.entries(query)
		.filter((entry): entry is [string, string | number | boolean] => entry[1] !== null && entry[1] !== undefined)
		.map(([name, value]) => `${encodeURIComponent(name)}=${encodeURIComponent(String(value))}`);
	if (fields.length === 0) return path;
	return `${path}${path.includes('?') ? '&' : '?'}${fields.join('&')}`;
}

/** The answer fields a failure's text is read from, in the order an operation reads them. */
export type FailureField = 'error' | 'message';
export const ERROR_THEN_MESSAGE: readonly FailureField[] = ['error', 'message'];

function textField(value: unknown, key: string): string | undefined {
	if (typeof value !== 'object' || value === null) return undefined;
	const field = (value as Record<string, unknown>)[key];
	return typeof field === 'string' && field.trim() !== '' ? field : undefined;
}

/** The text to show for a failed answer: the first non-empty field of `order`, else the fallback. */
export function failureText(
	answer: unknown,
	fallback: string,
	order: readonly FailureField[] = ERROR_THEN_MESSAGE
): string {
	for (const key of order) {
		const text = textField(answer, key);
		if (text !== undefined) return text;
	}
	return fallback;
}

/** Reads a failed response's body for its text; a body that is not JSON gives the fallback. */
export async function responseFailureText(
	response: Response,
	fallback: string,
	order?: readonly FailureField[]
): Promise<string> {
	try {
		return failureText(await response.json(), fallback, order);
	} catch {
		return fallback;
	}
}

/**
 * What an operation answered. `status` 0 means the service could not be reached; a failure's
 * `message` is the text to show.
 */
export type ServiceResult<T = Record<string, unknown>> =
	{ ok: true; status: number; answer: T } | { ok: false; status: number; answer: unknown; message: string };

export interface CallOptions {
	method?: string;
	/** An object is sent as JSON; form data as it is. */
	body?: object | FormData;
	/** The fixed text for a failure the answer does not explain. */
	fallback: string;
	/** Where the failure's text is read; `error` then `message` unless the operation says otherwise. */
	failure?: readonly FailureField[];
	/** Also read a short non-JSON failure body as the text (some operations answer plain text). */
	useText?: boolean;
	/** The operation confirms with `success: true`; an answer without it is a failure too. */
	confirms?: boolean;
	signal?: AbortSignal;
}

const JSON_ACCEPT = { Accept: 'application/json' };

function parse(text: string): unknown {
	try {
		return text ? JSON.parse(text) : null;
	} catch {
		return null;
	}
}

/**
 * One operation. A non-2xx status or `success: false` is a failure (with `confirms`, anything
 * but `success: true`); a network failure gives the fallback with status 0.
 */
export async function callService<T = Record<string, unknown>>(
	path: string,
	options: CallOptions
): Promise<ServiceResult<T>> {
	const body: RequestBody | undefined =
		options.body === undefined
			? undefined
			: options.body instanceof FormData
				? options.body
				: JSON.stringify(options.body);
	let response: Response;
	try {
		response = await request(path, {
			method: options.method ?? 'GET',
			body,
			headers: JSON_ACCEPT,
			signal: options.signal
		});
	} catch (error) {
		// Only the kind of error: a transport's text may quote what was sent (one-time tokens).
		console.warn('[service] Not reached:', path, error instanceof Error ? error.name : typeof error);
		return { ok: false, status: 0, answer: null, message: options.fallback };
	}
	const text = await response.text().catch(() => '');
	const answer = parse(text);
	const success = typeof answer === 'object' && answer !== null ? (answer as { success?: unknown }).success : undefined;
	const refused = options.confirms ? success !== true : success === false;
	if (response.ok && !refused) return { ok: true, status: response.status, answer: (answer ?? {}) as T };
	const plain =
		options.useText && answer === null && text.trim() !== '' && text.length < 300 ? text.trim() : options.fallback;
	return { ok: false, status: response.status, answer, message: failureText(answer, plain, options.failure) };
}

/** A change sent to the service: POST unless the operation names another method. */
export function sendAction<T = Record<string, unknown>>(path: string, options: CallOptions): Promise<ServiceResult<T>> {
	return callService<T>(path, { ...options, method: options.method ?? 'POST' });
}

/** A read that is not a screen's page data (searches, lists inside dialogs, forecasts). */
export function getJson<T = Record<string, unknown>>(
	path: string,
	options: Omit<CallOptions, 'method' | 'body'>
): Promise<ServiceResult<T>> {
	return callService<T>(path, { ...options, method: 'GET' });
}

export interface PageDataOptions<T extends object> {
	/** The page-data operation, e.g. api`/project/${organisationId}/${projectId}/documents/register`. */
	path: string;
	/** Data the screen already has; kept whenever the service cannot supply better. */
	current?: Partial<T>;
	/** Take only these fields from the answer (each falls back to the current value); default all but `success`. */
	fields?: readonly (keyof T & string)[];
	/** When these fields are all present in `current`, the service is not asked. */
	needs?: readonly (keyof T & string)[];
}

/**
 * The one loader every page and layout uses. It never fails a navigation: on any failure it
 * returns the data it already had and the screen shows its own empty or error state.
 */
export async function loadPageData<T extends object>(options: PageDataOptions<T>): Promise<Partial<T>> {
	const current: Partial<T> = options.current ?? {};
	const needs = options.needs ?? [];
	if (needs.length > 0 && needs.every((field) => current[field] !== undefined)) return current;

	const result = await getJson<Record<string, unknown>>(options.path, { fallback: '', confirms: true });
	if (!result.ok) return current;
	const answer = result.answer;
	if (options.fields) {
		const picked: Partial<T> = { ...current };
		for (const field of options.fields) {
			if (answer[field] !== undefined) picked[field] = answer[field] as T[typeof field];
		}
		return picked;
	}
	const { success: _success, ...rest } = answer;
	return { ...current, ...(rest as Partial<T>) };
}
