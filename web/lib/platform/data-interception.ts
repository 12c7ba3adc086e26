/** Server data requests of the router; native kinds have no page server to answer them. */
export function isServerDataRequest(address: string): boolean {
	return address.endsWith('__data.json') || address.includes('__data.json?');
}

const EMPTY_DATA = JSON.stringify({ type: 'data', nodes: [null, null] });

function addressOf(input: RequestInfo | URL): string {
	if (typeof input === 'string') return input;
	if (input instanceof URL) return input.href;
	return input.url;
}

/** Wraps `target.fetch` so server data requests are answered locally with "no server data". */
export function interceptServerDataRequests(target: { fetch: typeof fetch }): void {
	const original = target.fetch.bind(target);
	target.fetch = (input: RequestInfo | URL, init?: RequestInit) => {
		const address = addressOf(input);
		if (!isServerDataRequest(address)) return original(input, init);
		console.info('[hooks.client] Intercepting __data.json request:', address);
		return Promise.resolve(new Response(EMPTY_DATA, { status: 200, headers: { 'Content-Type': 'application/json' } }));
	};
}
