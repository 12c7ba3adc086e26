/** Account rules that are not forms: leaving the account behind, and where a refusal may send the user. */
import { forgetAccountPreview, readAccountPreviews } from '$lib/auth/remembered-accounts';
import type { KeyValueStore } from '$lib/auth/storage';

/** Forgets every remembered provider entry of that address, so sign-in offers no "Continue as" for it. */
export function forgetRememberedEmail(store: KeyValueStore | undefined, email: string): void {
	const target = email.trim().toLowerCase();
	const previews = readAccountPreviews(store);
	for (const preview of Object.values(previews)) {
		if (preview && preview.email.trim().toLowerCase() === target) forgetAccountPreview(store, preview.provider);
	}
}

/**
 * After the account is deleted: forget its remembered entries, then sign out (the desktop also
 * forgets the host's cookies), which loads sign-in as a new page so no store keeps the old user.
 */
export async function leaveDeletedAccount(
	email: string,
	steps: { store: KeyValueStore | undefined; signOut: () => Promise<void> }
): Promise<void> {
	forgetRememberedEmail(steps.store, email);
	await steps.signOut();
}

/** A `redirectTo` the app follows only when it stays inside the app. */
export function appRelative(target: unknown): string | null {
	if (typeof target !== 'string' || !target.startsWith('/') || target.startsWith('//') || target.includes('\\'))
		return null;
	return target;
}
