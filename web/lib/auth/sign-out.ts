import { hostBridge } from '$lib/platform/bridge';
import * as session from '$lib/api/session';

type Go = (address: string) => void;
const load: Go = (address) => window.location.assign(address);

/**
 * Sign-out from any screen, on every kind: asks the service to end the session (it does so only
 * on a POST, so no other page can sign the user out by loading an address), then loads sign-in.
 * On the desktop the host also forgets the session cookies whatever the service answered, so a
 * failed call cannot leave the user signed in behind a sign-in page.
 */
export async function signOut(go: Go = load): Promise<void> {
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
