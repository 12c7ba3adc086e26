import type { HostBridge } from '../bridge';

interface FakeResponse {
	status: number;
	statusText?: string;
	url?: string;
	headers?: [string, string][];
	/** Body chunks as the host hands them out; the end flag is added by the fake. */
	chunks?: Uint8Array[];
}

export interface SentRequest {
	method: string;
	url: string;
	headers: [string, string][];
	body: ArrayBuffer | null;
	settings: Record<string, unknown>;
	/** A streamed body's pieces (http.write_body), copied as they arrive. */
	pieces: Uint8Array[];
}

/**
 * A stand-in for the desktop host's command channel that speaks the HTTP client protocol:
 * http.fetch → request id, http.send → head and body id, http.read_body → chunk + end flag.
 */
export class FakeHost implements HostBridge {
	readonly label = 'main';
	serviceUrl?: string;
	publicUrl?: string;
	readonly sent: SentRequest[] = [];
	readonly calls: string[] = [];
	private nextId = 1;
	private readonly bodies = new Map<number, Uint8Array[]>();
	private readonly requests = new Map<number, SentRequest>();
	private readonly listeners = new Map<string, Set<(payload: unknown) => void>>();
	respond: (request: SentRequest) => FakeResponse | Promise<FakeResponse> = () => ({ status: 200 });
	/** How many body pieces the host takes before the transfer ends (the server answered early). */
	acceptedPieces = Infinity;
	/** Commands answered by a plain function (notifications, opener, …). */
	readonly handlers = new Map<string, (args: Record<string, unknown>) => unknown>();

	async invoke<T>(
		command: string,
		args: Record<string, unknown> = {},
		body: ArrayBuffer | ArrayBufferView | null = null
	): Promise<T> {
		this.calls.push(command);
		switch (command) {
			case 'http.fetch': {
				const { method, url, headers, ...settings } = args as {
					method: string;
					url: string;
					headers: [string, string][];
				};
				const sent = { method, url, headers, body: body as ArrayBuffer | null, settings, pieces: [] };
				this.sent.push(sent);
				this.requests.set(this.nextId, sent);
				return this.nextId++ as T;
			}
			case 'http.write_body': {
				const request = this.requests.get(args.rid as number);
				if (!request || !body || !ArrayBuffer.isView(body)) throw new Error('malformed write');
				if (request.pieces.length >= this.acceptedPieces) throw new Error('The request ended before its body was sent');
				request.pieces.push(new Uint8Array(body.buffer, body.byteOffset, body.byteLength).slice());
				return null as T;
			}
			case 'http.send': {
				const request = this.requests.get(args.rid as number);
				if (!request) throw new Error('unknown request');
				const response = await this.respond(request);
				const bodyId = this.nextId++;
				this.bodies.set(bodyId, [...(response.chunks ?? [])]);
				return {
					status: response.status,
					statusText: response.statusText ?? '',
					url: response.url ?? request.url,
					headers: response.headers ?? [],
					rid: bodyId
				} as T;
			}
			case 'http.read_body': {
				const queue = this.bodies.get(args.rid as number);
				if (!queue) throw new Error('body cancelled');
				const data = queue.shift() ?? new Uint8Array();
				const chunk = new Uint8Array(data.length + 1);
				chunk.set(data);
				chunk[data.length] = queue.length === 0 ? 1 : 0;
				return chunk.buffer as T;
			}
			case 'http.cancel':
				return undefined as T;
			case 'http.cancel_body':
				this.bodies.delete(args.rid as number);
				return undefined as T;
		}
		const handler = this.handlers.get(command);
		if (!handler) throw new Error(`unknown command ${command}`);
		return handler(args) as T;
	}

	listen(event: string, handler: (payload: unknown) => void): () => void {
		const set = this.listeners.get(event) ?? new Set();
		set.add(handler);
		this.listeners.set(event, set);
		return () => set.delete(handler);
	}

	emit(event: string, payload: unknown): void {
		this.listeners.get(event)?.forEach((handler) => handler(payload));
	}
}

/** Installs a fake host as the page's bridge; returns it and a function that removes it. */
export function installFakeHost(): { host: FakeHost; uninstall: () => void } {
	const host = new FakeHost();
	const scope = globalThis as unknown as { window?: Record<string, unknown> };
	const hadWindow = scope.window !== undefined;
	scope.window ??= {};
	scope.window.__QUENBY__ = host;
	return {
		host,
		uninstall: () => {
			if (hadWindow) delete scope.window?.__QUENBY__;
			else delete scope.window;
		}
	};
}
