/**
 * The desktop host's bridge object, injected into every page before any script runs.
 * The host side of this contract is documented in host/README.md ("Command channel").
 */
export interface HostBridge {
	/** Label of the window this page lives in: "main" or "window-…". */
	readonly label: string;
	/** The service origin the host's HTTP client is scoped to. */
	readonly serviceUrl?: string;
	/** The service's public web address, where links shared with other people point. */
	readonly publicUrl?: string;
	/**
	 * Calls a host command. `args` travel as JSON; `body`, when given, travels as raw bytes.
	 * Resolves with the command's JSON result, or with an ArrayBuffer for commands that
	 * answer bytes. Rejects with an Error carrying the host's message.
	 */
	invoke<T = unknown>(
		command: string,
		args?: Record<string, unknown>,
		body?: ArrayBuffer | ArrayBufferView | null
	): Promise<T>;
	/** Subscribes to a host event; the returned function unsubscribes. */
	listen(event: string, handler: (payload: unknown) => void): () => void;
}

/** The mobile host's bridge; only its presence and platform report matter here. */
export interface MobileBridge {
	isNativePlatform(): boolean;
}

declare global {
	interface Window {
		__QUENBY__?: HostBridge;
		QuenbyMobile?: MobileBridge;
	}
}

export function hostBridge(): HostBridge | undefined {
	return typeof window === 'undefined' ? undefined : window.__QUENBY__;
}

export function mobileBridge(): MobileBridge | undefined {
	return typeof window === 'undefined' ? undefined : window.QuenbyMobile;
}

/** Like hostBridge(), for code that only runs on the desktop. */
export function requireHostBridge(): HostBridge {
	const bridge = hostBridge();
	if (!bridge) throw new Error('The desktop host is not available');
	return bridge;
}
