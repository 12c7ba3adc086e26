import { postTimeZone } from '$lib/api/session';
import { getRootLayout } from '$lib/api/shell';

export function deviceTimeZone(): string {
	return Intl.DateTimeFormat().resolvedOptions().timeZone;
}

/** Tells the service the device's time zone; the answer does not matter. */
export async function postDeviceTimeZone(): Promise<void> {
	const result = await postTimeZone(deviceTimeZone());
	if (!result.ok) console.warn('[Auth] Could not post the time zone', result.status);
}

/**
 * After a log-in the device's time zone is only a first guess: it must not overwrite the
 * zone the user chose in Preferences. When the stored zone cannot be read, nothing is posted.
 */
export async function postTimeZoneIfUnset(): Promise<void> {
	const layout = await getRootLayout();
	if (!layout.ok || !layout.answer.user) return;
	const stored = layout.answer.user.timeZone ?? null;
	if (stored === null || stored === '') await postDeviceTimeZone();
}
