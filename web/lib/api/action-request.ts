import { request, type RequestBody } from '$lib/platform/request';
import { failureText } from './answers';

export type ActionResult<T = Record<string, unknown>> =
	| { ok: true; status: number; answer: T }
	| { ok: false; status: number; answer: unknown; message: string };

export interface ActionOptions {
	method?: string;
	/** An object is sent as JSON; form data as it is. */
	body?: object | FormData;
	/** The fixed text for a failure the answer does not explain. */
	fallback: string;
	/** Also read a non-JSON failure body as the message (some operations answer plain text). */
	useText?: boolean;
}

/**
 * One change sent to the service. A non-2xx status or `success: false` is a failure whose
 * message is the answer's `error`, else its `message`, else (when asked) its text, else the
 * fallback; a network failure gives the fallback.
 */
export async function sendAction<T = Record<string, unknown>>(path: string, options: ActionOptions): Promise<ActionResult<T>> {
	const body: RequestBody | undefined =
		options.body === undefined ? undefined : options.body instanceof FormData ? options.body : JSON.stringify(options.body);
	let response: Response;
	try {
		response = await request(path, { method: options.method ?? 'POST', body, headers: { Accept: 'application/json' } });
	} catch (error) {
		console.warn('[action]', path, error);
		return { ok: false, status: 0, answer: null, message: options.fallback };
	}
	const text = await response.text().catch(() => '');
	let answer: unknown = null;
	try {
		answer = text ? JSON.parse(text) : null;
	} catch {
		answer = null;
	}
	const refused = typeof answer === 'object' && answer !== null && (answer as { success?: unknown }).success === false;
	if (response.ok && !refused) return { ok: true, status: response.status, answer: (answer ?? {}) as T };
	const plain = options.useText && answer === null && text.trim() !== '' && text.length < 300 ? text.trim() : options.fallback;
	return { ok: false, status: response.status, answer, message: failureText(answer, plain) };
}
