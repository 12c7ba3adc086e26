import { describe, expect, it, vi } from 'vitest';
import { ACCOUNT_PREVIEWS_KEY, readAccountPreviews } from '$lib/auth/remembered-accounts';
import { memoryStore } from '$lib/auth/storage';
import { appRelative, leaveDeletedAccount } from './account';

describe('leaving a deleted account', () => {
	it('forgets only its remembered entries, then signs out', async () => {
		const store = memoryStore();
		store.setItem(
			ACCOUNT_PREVIEWS_KEY,
			JSON.stringify({
				google: { provider: 'google', email: 'Liam@Harbourline.test', name: 'Liam', lastUsed: 1 },
				microsoft: { provider: 'microsoft', email: 'grace@northgate.test', name: 'Grace', lastUsed: 2 }
			})
		);
		const steps: string[] = [];
		const signOut = vi.fn(async () => {
			steps.push(`signed out with ${Object.keys(readAccountPreviews(store)).join(',')}`);
		});
		await leaveDeletedAccount('liam@harbourline.test', { store, signOut });
		expect(steps).toEqual(['signed out with microsoft']);
	});
});

describe('redirects from the service', () => {
	it.each([
		['/settings/account/security', '/settings/account/security'],
		['//evil.test/x', null],
		['https://evil.test', null],
		['/\\evil.test', null],
		[42, null]
	])('%s → %s', (target, followed) => {
		expect(appRelative(target)).toBe(followed);
	});
});
