import { requireHostBridge, type HostBridge } from './bridge';

/** Options the host's HTTP client takes besides the standard fetch ones. */
export interface HostClientSettings {
	maxRedirections?: number;
	connectTimeout?: number;
	proxy?: unknown;
	danger?: unknown;
}

export type HostFetchOptions = Omit<RequestInit, 'body'> & HostClientSettings & { body?: BodyInit | null };

interface SendAnswer {
	status: number;
	statusText: string;
	url: string;
	headers: [string, string][];
	rid: number;
}

const NULL_BODY_STATUSES = new Set([101, 103, 204, 205, 304]);

/** Request bodies above this size go up in pieces, so the host never holds a whole one. */
export const STREAMED_BODY_THRESHOLD = 8 * 1024 * 1024;
export const BODY_PIECE_SIZE = 4 * 1024 * 1024;

function cancelled(): DOMException {
	return new DOMException('Request cancelled', 'AbortError');
}

function bodyStream(
	bridge: HostBridge,
	bodyId: number,
	signal: AbortSignal | null | undefined
): ReadableStream<Uint8Array> {
	const cancelBody = () => bridge.invoke('http.cancel_body', { rid: bodyId }).catch(() => undefined);
	let finished = false;
	const onAbort = () => {
		if (!finished) void cancelBody();
	};
	signal?.addEventListener('abort', onAbort, { once: true });
	const finish = () => {
		finished = true;
		signal?.removeEventListener('abort', onAbort);
	};

	return new ReadableStream<Uint8Array>({
		async pull(controller) {
			try {
				const chunk = new Uint8Array(await bridge.invoke<ArrayBuffer>('http.read_body', { rid: bodyId }));
				// The last byte says whether the body is complete; the bytes before it are data.
				const done = chunk.length === 0 || chunk[chunk.length - 1] === 1;
				const data = chunk.subarray(0, Math.max(0, chunk.length - 1));
				if (data.length > 0) controller.enqueue(data);
				if (done) {
					finish();
					controller.close();
				}
			} catch (error) {
				finish();
				void cancelBody();
				controller.error(error);
			}
		},
		cancel() {
			finish();
			return cancelBody().then(() => undefined);
		}
	});
}

/** A form field name or file name inside a quoted multipart header, escaped as browsers do. */
function quotedName(name: string): string {
	return name.replace(/\r/g, '%0D').replace(/\n/g, '%0A').replace(/"/g, '%22');
}

/**
 * Multipart bytes for a form. The web view cannot read a form's files back out of a built
 * Request ("Unable to read form data blob"), so the form is encoded here, files read as blobs.
 */
async function multipart(form: FormData): Promise<{ bytes: ArrayBuffer; contentType: string }> {
	const boundary = `----QuenbyFormBoundary${crypto.randomUUID().replaceAll('-', '')}`;
	const parts: BlobPart[] = [];
	form.forEach((value, name) => {
		const disposition = `--${boundary}\r\nContent-Disposition: form-data; name="${quotedName(name)}"`;
		if (typeof value === 'string') parts.push(`${disposition}\r\n\r\n`, value, '\r\n');
		else
			parts.push(
				`${disposition}; filename="${quotedName(value.name)}"\r\nContent-Type: ${value.type || 'application/octet-stream'}\r\n\r\n`,
				value,
				'\r\n'
			);
	});
	parts.push(`--${boundary}--\r\n`);
	return { bytes: await new Blob(parts).arrayBuffer(), contentType: `multipart/form-data; boundary=${boundary}` };
}

/** fetch() on top of the desktop host's HTTP client, so the host's cookie jar carries the session. */
export async function hostFetch(url: string, options: HostFetchOptions = {}): Promise<Response> {
	const bridge = requireHostBridge();
	const { signal } = options;
	if (signal?.aborted) throw cancelled();

	const { maxRedirections, connectTimeout, proxy, danger, ...init } = options;
	const form = typeof FormData !== 'undefined' && init.body instanceof FormData ? await multipart(init.body) : null;
	const built = new Request(url, (form ? { ...init, body: null } : init) as RequestInit);
	const bytes = form ? form.bytes : await built.arrayBuffer();
	const body = bytes.byteLength > 0 ? bytes : null;

	const headers: [string, string][] = Object.entries((init.headers as Record<string, string> | undefined) ?? {}).map(
		([name, value]) => [name, String(value)]
	);
	if (form) headers.push(['Content-Type', form.contentType]);
	const present = new Set(headers.map(([name]) => name.toLowerCase()));
	built.headers.forEach((value, name) => {
		if (!present.has(name.toLowerCase())) headers.push([name, value]);
	});

	const streamed = body !== null && body.byteLength > STREAMED_BODY_THRESHOLD;
	const requestId = await bridge.invoke<number>(
		'http.fetch',
		{
			method: built.method,
			url,
			headers,
			maxRedirections,
			connectTimeout,
			proxy,
			danger,
			bodyLength: streamed ? body.byteLength : undefined
		},
		streamed ? null : body
	);
	const cancelRequest = () => bridge.invoke('http.cancel', { rid: requestId }).catch(() => undefined);
	if (signal?.aborted) {
		await cancelRequest();
		throw cancelled();
	}
	if (streamed) {
		for (let offset = 0; offset < body.byteLength; offset += BODY_PIECE_SIZE) {
			const piece = new Uint8Array(body, offset, Math.min(BODY_PIECE_SIZE, body.byteLength - offset));
			try {
				await bridge.invoke('http.write_body', { rid: requestId }, piece);
			} catch {
				// The transfer ended early (the server answered or failed): http.send tells which.
				break;
			}
			if (signal?.aborted) {
				await cancelRequest();
				throw cancelled();
			}
		}
	}

	let onAbort: (() => void) | undefined;
	const aborted = new Promise<never>((_, reject) => {
		onAbort = () => {
			void cancelRequest();
			reject(cancelled());
		};
		signal?.addEventListener('abort', onAbort, { once: true });
	});
	let answer: SendAnswer;
	try {
		answer = await Promise.race([bridge.invoke<SendAnswer>('http.send', { rid: requestId }), aborted]);
	} finally {
		if (onAbort) signal?.removeEventListener('abort', onAbort);
	}

	const noBody = NULL_BODY_STATUSES.has(answer.status);
	const stream = noBody ? null : bodyStream(bridge, answer.rid, signal);
	// Response() only accepts 200–599; informational statuses keep their real code below.
	const inRange = answer.status >= 200 && answer.status <= 599;
	const response = new Response(stream, {
		status: inRange ? answer.status : 200,
		statusText: answer.statusText,
		headers: answer.headers
	});
	Object.defineProperty(response, 'url', { value: answer.url });
	if (!inRange) {
		Object.defineProperty(response, 'status', { value: answer.status });
		Object.defineProperty(response, 'ok', { value: false });
	}
	return response;
}
