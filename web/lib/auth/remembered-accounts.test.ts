import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { refreshRememberedAccounts } from './account-refresh';
import {
	ACCOUNT_PREVIEWS_KEY,
	forgetAccountPreview,
	PENDING_INFO_FETCH_KEY,
	previewName,
	readAccountPreviews,
	rememberLinkedAccounts
} from './remembered-accounts';
import { memoryStore } from './storage';

const now = Date.parse('2026-12-16T08:00:00Z');

describe('remembered provider accounts', () => {
	beforeEach(() => vi.spyOn(console, 'warn').mockImplementation(() => undefined));
	afterEach(() => vi.restoreAllMocks());

	it('stores each linked account and keeps the others', () => {
		const store = memoryStore();
		rememberLinkedAccounts(store, { microsoft: { email: 'old@x.co', name: 'Old' } }, now - 1);
		rememberLinkedAccounts(store, { google: { email: 'ada@x.co', name: 'Ada' }, microsoft: null }, now);
		expect(JSON.parse(store.getItem(ACCOUNT_PREVIEWS_KEY)!)).toEqual({
			microsoft: { provider: 'microsoft', email: 'old@x.co', name: 'Old', lastUsed: now - 1 },
			google: { provider: 'google', email: 'ada@x.co', name: 'Ada', lastUsed: now }
		});
		forgetAccountPreview(store, 'microsoft');
		expect(Object.keys(readAccountPreviews(store))).toEqual(['google']);
	});

	it.each([
		['not JSON', '{oops'],
		['not an object', '"text"'],
		['entries without an e-mail', '{"google":{"name":"A"},"apple":{"email":"","name":""}}']
	])('reads %s as nothing remembered', (_case, stored) => {
		const store = memoryStore();
		store.setItem(ACCOUNT_PREVIEWS_KEY, stored);
		expect(readAccountPreviews(store)).toEqual({});
	});

	it('survives storage that throws', () => {
		const broken = {
			getItem: () => {
				throw new Error('denied');
			},
			setItem: () => {
				throw new Error('full');
			},
			removeItem: () => undefined
		};
		expect(readAccountPreviews(broken)).toEqual({});
		expect(() => rememberLinkedAccounts(broken, { google: { email: 'a@b.co', name: '' } })).not.toThrow();
	});

	it('names an account without a name "User"', () => {
		expect(previewName({ provider: 'google', email: 'a@b.co', name: ' ', lastUsed: 0 })).toBe('User');
	});
});

describe('refreshing remembered accounts after a provider sign-in', () => {
	let local: ReturnType<typeof memoryStore>;
	let session: ReturnType<typeof memoryStore>;
	const fetchMock = vi.fn();

	beforeEach(() => {
		local = memoryStore();
		session = memoryStore();
		fetchMock.mockReset();
		fetchMock.mockResolvedValue(new Response(JSON.stringify({ google: { email: 'ada@x.co', name: 'Ada' } })));
		vi.stubGlobal('fetch', fetchMock);
		vi.spyOn(console, 'warn').mockImplementation(() => undefined);
	});
	afterEach(() => {
		vi.unstubAllGlobals();
		vi.restoreAllMocks();
	});

	it('writes the accounts once after a desktop sign-in flagged the refresh', async () => {
		session.setItem(PENDING_INFO_FETCH_KEY, '1');
		const url = new URL('https://app.test/dashboard');
		expect(await refreshRememberedAccounts(url, true, { local, session, now })).toBe(true);
		expect(readAccountPreviews(local).google).toEqual({
			provider: 'google',
			email: 'ada@x.co',
			name: 'Ada',
			lastUsed: now
		});
		expect(session.getItem(PENDING_INFO_FETCH_KEY)).toBeNull();
		expect(await refreshRememberedAccounts(url, true, { local, session, now })).toBe(false);
		expect(fetchMock).toHaveBeenCalledTimes(1);
	});

	it('takes fromOAuth out of the address after a web sign-in', async () => {
		const replaceAddress = vi.fn();
		await refreshRememberedAccounts(new URL('https://app.test/dashboard?fromOAuth=1&x=2'), true, {
			local,
			session,
			replaceAddress
		});
		expect(String(replaceAddress.mock.calls[0]![0])).toBe('https://app.test/dashboard?x=2');
		expect(readAccountPreviews(local).google?.email).toBe('ada@x.co');
	});

	it('does nothing while signed out, and only logs a failed refresh', async () => {
		session.setItem(PENDING_INFO_FETCH_KEY, '1');
		expect(await refreshRememberedAccounts(new URL('https://app.test/auth'), false, { local, session })).toBe(false);
		expect(fetchMock).not.toHaveBeenCalled();

		fetchMock.mockResolvedValue(new Response('{}', { status: 401 }));
		expect(await refreshRememberedAccounts(new URL('https://app.test/dashboard'), true, { local, session })).toBe(
			false
		);
		expect(local.entries.size).toBe(0);
	});
});
