import type { KeyValueStore } from './storage';

export type Provider = 'google' | 'microsoft';

/**
 * A provider sign-in this app started. Only while one is pending does the app accept an
 * oauth-callback link; otherwise any web page could open such a link and swap in another
 * account's session. Kept in local storage so that every window of the app sees the same
 * record and a callback is used once.
 */
export interface PendingSignIn {
	provider: Provider;
	state: string;
	startedAt: number;
}

export const PENDING_SIGN_IN_KEY = 'pending_provider_sign_in';
export const PENDING_SIGN_IN_LIFETIME_MS = 10 * 60 * 1000;

function randomState(): string {
	const bytes = crypto.getRandomValues(new Uint8Array(32));
	return btoa(String.fromCharCode(...bytes))
		.replace(/\+/g, '-')
		.replace(/\//g, '_')
		.replace(/=+$/, '');
}

/** Records a new provider sign-in, replacing any earlier one, and returns its `state`. */
export function beginPendingSignIn(store: KeyValueStore, provider: Provider, now = Date.now()): string {
	const record: PendingSignIn = { provider, state: randomState(), startedAt: now };
	store.setItem(PENDING_SIGN_IN_KEY, JSON.stringify(record));
	return record.state;
}

function readPending(store: KeyValueStore): PendingSignIn | null {
	try {
		const record = JSON.parse(store.getItem(PENDING_SIGN_IN_KEY) ?? 'null') as Partial<PendingSignIn> | null;
		if (!record || typeof record.state !== 'string' || typeof record.startedAt !== 'number') return null;
		return record as PendingSignIn;
	} catch {
		return null;
	}
}

export type CallbackVerdict = { accepted: true } | { accepted: false; reason: string };

/**
 * Decides whether an oauth-callback may be used. An accepted callback uses up the pending
 * record; a callback with the wrong `state` leaves it, so a forged link cannot cancel the
 * real sign-in.
 */
export function acceptCallback(store: KeyValueStore, state: string | null, now = Date.now()): CallbackVerdict {
	const pending = readPending(store);
	if (!pending) {
		store.removeItem(PENDING_SIGN_IN_KEY);
		return { accepted: false, reason: 'no provider sign-in is pending' };
	}
	const age = now - pending.startedAt;
	if (age < 0 || age >= PENDING_SIGN_IN_LIFETIME_MS) {
		store.removeItem(PENDING_SIGN_IN_KEY);
		return { accepted: false, reason: 'the pending provider sign-in has expired' };
	}
	if (state !== null && state !== pending.state) {
		return { accepted: false, reason: 'the state does not match the pending provider sign-in' };
	}
	store.removeItem(PENDING_SIGN_IN_KEY);
	return { accepted: true };
}
