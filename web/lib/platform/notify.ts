import { hostBridge } from './bridge';
import { isDesktop } from './kind';

let permission: Promise<boolean> | undefined;

async function askPermission(): Promise<boolean> {
	const bridge = hostBridge();
	if (!bridge) return false;
	if (await bridge.invoke<boolean>('notification.is_permission_granted')) return true;
	return (await bridge.invoke<string>('notification.request_permission')) === 'granted';
}

/** A system notification, only while the app is in the background. Never throws. */
export async function notifyDesktop(title: string, body: string): Promise<void> {
	try {
		if (!isDesktop() || document.hasFocus()) return;
		permission ??= askPermission().catch(() => false);
		if (!(await permission)) return;
		await hostBridge()?.invoke('notification.notify', { title, body });
	} catch {
		// Notifications are a courtesy; a failure must never reach the caller.
	}
}
