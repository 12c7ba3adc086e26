import { hostBridge, mobileBridge } from './bridge';

export type PlatformKind = 'web' | 'desktop' | 'mobile';

/** Evaluated on every call: a bridge may be injected after this module loads. */
export function getPlatform(): PlatformKind {
	if (hostBridge()) return 'desktop';
	try {
		if (mobileBridge()?.isNativePlatform()) return 'mobile';
	} catch {
		// A broken mobile bridge means we are not running in a working mobile host.
	}
	return 'web';
}

export const isDesktop = (): boolean => getPlatform() === 'desktop';
export const isMobile = (): boolean => getPlatform() === 'mobile';
export const isWeb = (): boolean => getPlatform() === 'web';
export const isNativePlatform = (): boolean => getPlatform() !== 'web';

export function logPlatformDiagnostics(): void {
	console.info('[hooks.client] PLATFORM DIAGNOSTICS:', {
		platform: getPlatform(),
		desktopBridge: hostBridge() !== undefined,
		mobileBridge: mobileBridge() !== undefined
	});
}
