/** The part of Web Storage these modules use; tests pass a Map-backed one. */
export type KeyValueStore = Pick<Storage, 'getItem' | 'setItem' | 'removeItem'>;

/** Browser storage, or nothing where it is unavailable (private modes, blocked storage). */
export function browserStorage(kind: 'localStorage' | 'sessionStorage'): KeyValueStore | undefined {
	try {
		return typeof window === 'undefined' ? undefined : (window[kind] ?? undefined);
	} catch {
		return undefined;
	}
}

export function memoryStore(): KeyValueStore & { readonly entries: Map<string, string> } {
	const entries = new Map<string, string>();
	return {
		entries,
		getItem: (key) => entries.get(key) ?? null,
		setItem: (key, value) => void entries.set(key, String(value)),
		removeItem: (key) => void entries.delete(key)
	};
}
