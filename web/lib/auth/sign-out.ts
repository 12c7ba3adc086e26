import { hostBridge } from '$lib/platform/bridge';
import { isNativePlatform } from '$lib/platform/kind';
import { request } from '$lib/platform/request';

/**
 * Ends the session. On native kinds the service is asked first; on the desktop the host also
 * forgets the session cookies whatever the service answered, so a failed call cannot leave
 * the user signed in behind a sign-in page.
 */
export async function signOut(go: (address: string) => void = (address) => window.location.assign(address)): Promise<void> {
	if (!isNativePlatform()) {
		go('/auth/signout');
		return;
	}
	try {
		const response = await request('/api/auth/signout', { method: 'POST' });
		if (!response.ok) throw new Error(`status ${response.status}`);
	} catch (error) {
		console.warn('[Logout] API signout failed, continuing to auth page', error);
	}
	const bridge = hostBridge();
	if (bridge) {
		try {
			await bridge.invoke('http.forget_session_cookies');
		} catch (error) {
			console.error('[Logout] Could not clear the session cookies', error);
		}
	}
	go('/auth');
}
