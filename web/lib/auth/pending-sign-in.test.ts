import { describe, expect, it } from 'vitest';
import {
	acceptCallback,
	beginPendingSignIn,
	PENDING_SIGN_IN_KEY,
	PENDING_SIGN_IN_LIFETIME_MS
} from './pending-sign-in';
import { memoryStore } from './storage';

const start = Date.parse('2026-12-16T08:00:00Z');

describe('pending provider sign-in', () => {
	it('makes a fresh random state for each sign-in', () => {
		const store = memoryStore();
		const first = beginPendingSignIn(store, 'google', start);
		const second = beginPendingSignIn(store, 'microsoft', start);
		expect(first).toMatch(/^[A-Za-z0-9_-]{43}$/);
		expect(second).not.toBe(first);
		expect(JSON.parse(store.getItem(PENDING_SIGN_IN_KEY)!)).toMatchObject({ provider: 'microsoft', state: second });
	});

	it.each([
		['no sign-in was started', false, null, 0, false],
		['the matching state, just started', true, 'same', 0, true],
		['no state at all, while pending', true, null, 60_000, true],
		['the matching state, just before ten minutes', true, 'same', PENDING_SIGN_IN_LIFETIME_MS - 1, true],
		['ten minutes after the start', true, 'same', PENDING_SIGN_IN_LIFETIME_MS, false],
		['a start in the future (clock moved back)', true, 'same', -1, false],
		['another state', true, 'forged', 0, false],
		['an empty state', true, '', 0, false]
	])('%s → accepted %s', (_case, started, state, elapsed, expected) => {
		const store = memoryStore();
		const real = started ? beginPendingSignIn(store, 'google', start) : '';
		const carried = state === 'same' ? real : state;
		expect(acceptCallback(store, carried, start + elapsed).accepted).toBe(expected);
	});

	it('is used once; a forged state leaves the real sign-in pending', () => {
		const store = memoryStore();
		const state = beginPendingSignIn(store, 'google', start);
		expect(acceptCallback(store, 'forged', start).accepted).toBe(false);
		expect(acceptCallback(store, state, start + 1).accepted).toBe(true);
		expect(acceptCallback(store, state, start + 2).accepted).toBe(false);
	});

	it('treats an unreadable record as nothing pending', () => {
		const store = memoryStore();
		store.setItem(PENDING_SIGN_IN_KEY, '{not json');
		expect(acceptCallback(store, null, start)).toEqual({ accepted: false, reason: 'no provider sign-in is pending' });
		expect(store.entries.has(PENDING_SIGN_IN_KEY)).toBe(false);
	});
});
