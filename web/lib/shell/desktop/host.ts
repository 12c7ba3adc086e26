import { requireHostBridge } from '$lib/platform/bridge';

/**
 * Every desktop host call the shell makes goes through here, so the command and event names
 * of the host's channel live in one place.
 */

export interface NewWindowOptions {
	label: string;
	url: string;
	title: string;
	width: number;
	height: number;
	minWidth: number;
	minHeight: number;
	center: boolean;
	decorations: boolean;
	shadow: boolean;
}

/** What the updater reports about an available update. */
export interface UpdateInfo {
	version: string;
	body?: string | null;
	currentVersion: string;
}

/** Download events of download-and-install. */
export type DownloadEvent =
	| { event: 'Started'; data?: { contentLength?: number | null } }
	| { event: 'Progress'; data: { chunkLength: number } }
	| { event: 'Finished' };

const EVENTS = {
	closeRequested: 'window-close-requested',
	resized: 'window-resized',
	updaterProgress: 'updater-download-progress'
} as const;

const call = <T = unknown>(command: string, args?: Record<string, unknown>) =>
	requireHostBridge().invoke<T>(command, args);

export const desktopHost = {
	/** "main" or "window-…". */
	windowLabel: (): string => requireHostBridge().label,
	minimize: () => call('window.minimize'),
	toggleMaximize: () => call('window.toggle_maximize'),
	isMaximized: () => call<boolean>('window.is_maximized'),
	isFullscreen: () => call<boolean>('window.is_fullscreen'),
	setFullscreen: (fullscreen: boolean) => call('window.set_fullscreen', { fullscreen }),
	hide: () => call('window.hide'),
	close: () => call('window.close'),
	startDragging: () => call('window.start_dragging'),
	setZoom: (value: number) => call('webview.set_zoom', { value }),
	createWindow: (options: NewWindowOptions) => call('webview.create', { ...options }),
	exit: (code: number) => call('process.exit', { code }),
	restart: () => call('process.restart'),
	appName: () => call<string>('app.name'),
	appVersion: () => call<string>('app.version'),
	openUrl: (url: string) => call('opener.open', { path: url }),
	checkForUpdate: () => call<UpdateInfo | null>('updater.check'),
	/** Resolves when the package is installed; download events arrive through onEvent meanwhile. */
	async downloadAndInstall(onEvent: (event: DownloadEvent) => void): Promise<void> {
		const bridge = requireHostBridge();
		const stop = bridge.listen(EVENTS.updaterProgress, (payload) => onEvent(payload as DownloadEvent));
		try {
			await bridge.invoke('updater.download_and_install');
		} finally {
			stop();
		}
	},
	/** The host asks before a window closes; the page decides what happens. */
	onCloseRequested: (handler: () => void) => requireHostBridge().listen(EVENTS.closeRequested, () => handler()),
	onResized: (handler: () => void) => requireHostBridge().listen(EVENTS.resized, () => handler())
};

export type DesktopHost = typeof desktopHost;

/** Only the main window hides on close, so the tray can bring it back; other windows really close. */
export function dismissWindow(
	host: Pick<DesktopHost, 'windowLabel' | 'hide' | 'close'> = desktopHost
): Promise<unknown> {
	return host.windowLabel() === 'main' ? host.hide() : host.close();
}
