import type { KeyValueStore } from './storage';

export const ACCOUNT_PREVIEWS_KEY = 'oauth_account_previews';
export const PENDING_INFO_FETCH_KEY = 'pending_oauth_info_fetch';

export type PreviewProvider = 'google' | 'microsoft' | 'apple';

export interface AccountPreview {
	provider: PreviewProvider;
	email: string;
	name: string;
	lastUsed: number;
}

export type AccountPreviews = Partial<Record<PreviewProvider, AccountPreview>>;

const PROVIDERS: readonly PreviewProvider[] = ['google', 'microsoft', 'apple'];

function isPreview(value: unknown): value is AccountPreview {
	if (typeof value !== 'object' || value === null) return false;
	const preview = value as Record<string, unknown>;
	return typeof preview.email === 'string' && preview.email !== '' && typeof preview.name === 'string';
}

/** Remembered accounts survive sign-out; broken entries are dropped, storage errors only logged. */
export function readAccountPreviews(store: KeyValueStore | undefined): AccountPreviews {
	try {
		const stored = JSON.parse(store?.getItem(ACCOUNT_PREVIEWS_KEY) ?? 'null') as Record<string, unknown> | null;
		const previews: AccountPreviews = {};
		if (typeof stored !== 'object' || stored === null) return previews;
		for (const provider of PROVIDERS) {
			const entry = stored[provider];
			if (isPreview(entry)) previews[provider] = { ...entry, provider };
		}
		return previews;
	} catch (error) {
		console.warn('[OAuth Previews] Could not read remembered accounts', error);
		return {};
	}
}

function writeAccountPreviews(store: KeyValueStore | undefined, previews: AccountPreviews): void {
	try {
		store?.setItem(ACCOUNT_PREVIEWS_KEY, JSON.stringify(previews));
	} catch (error) {
		console.warn('[OAuth Previews] Could not store remembered accounts', error);
	}
}

export function forgetAccountPreview(store: KeyValueStore | undefined, provider: PreviewProvider): void {
	const previews = readAccountPreviews(store);
	delete previews[provider];
	writeAccountPreviews(store, previews);
}

/** What the linked-accounts operation answers: the accounts linked to the signed-in user. */
export type OAuthInfo = Partial<Record<'google' | 'microsoft', { email?: unknown; name?: unknown } | null>>;

/** Stores each linked account the service reports, keeping the others as they were. */
export function rememberLinkedAccounts(
	store: KeyValueStore | undefined,
	info: OAuthInfo,
	now = Date.now()
): AccountPreviews {
	const previews = readAccountPreviews(store);
	for (const provider of ['google', 'microsoft'] as const) {
		const account = info[provider];
		if (!account || typeof account.email !== 'string' || account.email === '') continue;
		previews[provider] = {
			provider,
			email: account.email,
			name: typeof account.name === 'string' ? account.name : '',
			lastUsed: now
		};
	}
	writeAccountPreviews(store, previews);
	return previews;
}

/** The preview button's name line. */
export function previewName(preview: AccountPreview): string {
	return preview.name.trim() === '' ? 'User' : preview.name;
}
