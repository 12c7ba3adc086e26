import { hostBridge } from '$lib/platform/bridge';
import { isNativePlatform } from '$lib/platform/kind';
import * as session from '$lib/api/session';

type Go = (address: string) => void;
const load: Go = (address) => window.location.assign(address);

/**
 * Asks the service to end the session, then loads sign-in. On the desktop the host also
 * forgets the session cookies whatever the service answered, so a failed call cannot leave
 * the user signed in behind a sign-in page.
 */
export async function endSession(go: Go = load): Promise<void> {
	const result = await session.signOut();
	if (!result.ok) console.warn('[Logout] API signout failed, continuing to auth page', result.status);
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

/** Sign-out from any screen: in a browser the service's sign-out page does the work. */
export async function signOut(go: Go = load): Promise<void> {
	if (isNativePlatform()) await endSession(go);
	else go('/auth/signout');
}
