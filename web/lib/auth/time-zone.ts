import { request } from '$lib/platform/request';
import { postJson } from './form-answer';

export function deviceTimeZone(): string {
	return Intl.DateTimeFormat().resolvedOptions().timeZone;
}

/** Tells the service the device's time zone; the answer does not matter. */
export async function postDeviceTimeZone(): Promise<void> {
	try {
		await request('/api/settings/timezone', postJson({ timezone: deviceTimeZone() }));
	} catch (error) {
		console.warn('[Auth] Could not post the time zone', error);
	}
}

async function storedTimeZone(): Promise<string | null | undefined> {
	const response = await request('/api/layout', { headers: { Accept: 'application/json' } });
	if (!response.ok) return undefined;
	const answer = (await response.json()) as { user?: { timeZone?: string | null } } | null;
	if (!answer?.user) return undefined;
	return answer.user.timeZone ?? null;
}

/**
 * After a log-in the device's time zone is only a first guess: it must not overwrite the
 * zone the user chose in Preferences. When the stored zone cannot be read, nothing is posted.
 */
export async function postTimeZoneIfUnset(): Promise<void> {
	try {
		const stored = await storedTimeZone();
		if (stored === null || stored === '') await postDeviceTimeZone();
	} catch (error) {
		console.warn('[Auth] Could not read the stored time zone', error);
	}
}
