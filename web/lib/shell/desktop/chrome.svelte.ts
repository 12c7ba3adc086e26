import { goto } from '$app/navigation';
import { toast } from '$lib/components/ui/sonner';
import { nanoid } from 'nanoid';
import { desktopHost, dismissWindow, type DesktopHost } from './host';
import { allowsContextMenu, backgroundTabLink } from './links';
import { NEW_WINDOW, newWindowLabel, type MenuAction } from './menus';
import { shortcutAction, type ShortcutAction } from './shortcuts';
import { TabStore } from './tab-store.svelte';
import { Updater, type UpdateState } from './updater';
import { WindowZoom } from './zoom';

const SITE = (import.meta.env.QUENBY_SITE_URL ?? 'https://quenby.example').replace(/\/+$/, '');
const SUPPORT_EMAIL = import.meta.env.QUENBY_SUPPORT_EMAIL ?? 'support@quenby.example';
export const UPDATE_CHECK_DELAY_MS = 10_000;

function safeStorage(kind: 'localStorage' | 'sessionStorage'): Storage | null {
	try {
		return window[kind];
	} catch {
		return null;
	}
}

/** The desktop window's chrome: tabs, zoom, window buttons, menus, shortcuts and updates. */
export class DesktopChrome {
	readonly tabs: TabStore;
	readonly zoom: WindowZoom;
	readonly updater: Updater;
	maximized = $state(false);
	update = $state<UpdateState>({ status: 'idle' });
	updateDialogOpen = $state(false);
	private menuWindows = 0;
	// eslint-disable-next-line svelte/prefer-svelte-reactivity -- bookkeeping only, nothing drawn reads it
	private readonly windowLabels = new Set<string>();
	/** The page element that had focus before a title-bar menu took it: the Edit menu acts on it. */
	private editTarget: HTMLElement | null = null;

	constructor(private readonly host: DesktopHost = desktopHost) {
		this.tabs = new TabStore({
			storage: safeStorage('localStorage'),
			session: safeStorage('sessionStorage'),
			navigate: (url, reload) => goto(url, { invalidateAll: reload }),
			dismissWindow: () => dismissWindow(host),
			newId: () => nanoid()
		});
		this.zoom = new WindowZoom((factor) => host.setZoom(factor));
		this.updater = new Updater(host);
	}

	/** Starts everything; the returned function removes every listener and timer. */
	start(currentUrl: string): () => void {
		void this.tabs.init(currentUrl);
		void this.readMaximized();
		const stops = [
			this.host.onResized(() => void this.readMaximized()),
			this.host.onCloseRequested(() => void dismissWindow(this.host)),
			this.updater.subscribe((state) => {
				this.update = state;
				// "Ready" opens it again, in case it was closed during the download: "Restart Now" is there.
				if (state.status === 'available' || state.status === 'ready') this.updateDialogOpen = true;
			}),
			listen(document, 'focusin', (event) => {
				const target = event.target as HTMLElement;
				if (!target.closest?.('[data-testid="desktop-titlebar"], [role="menu"]')) this.editTarget = target;
			}),
			listen(document, 'keydown', (event) => this.onKey(event as KeyboardEvent)),
			listen(document, 'click', (event) => this.onLinkClick(event as MouseEvent), true),
			listen(document, 'auxclick', (event) => this.onLinkClick(event as MouseEvent), true),
			listen(document, 'contextmenu', (event) => {
				if (!allowsContextMenu(event.target as Element | null)) event.preventDefault();
			})
		];
		const timer = setTimeout(() => void this.updater.check(), UPDATE_CHECK_DELAY_MS);
		return () => {
			clearTimeout(timer);
			stops.forEach((stop) => stop());
		};
	}

	/** What the menus and the keyboard ask for. */
	async run(action: MenuAction | ShortcutAction): Promise<void> {
		switch (action) {
			case 'new-tab':
				await this.tabs.createTab();
				return;
			case 'close-tab':
				if (this.tabs.activeTabId) await this.tabs.closeTab(this.tabs.activeTabId);
				return;
			case 'new-window':
				await this.openWindow(++this.menuWindows);
				return;
			case 'quit':
				await this.host.exit(0);
				return;
			case 'settings':
				await goto('/settings');
				return;
			case 'reload':
				window.location.reload();
				return;
			case 'zoom-in':
				return this.zoom.zoomIn();
			case 'zoom-out':
				return this.zoom.zoomOut();
			case 'zoom-reset':
				return this.zoom.reset();
			case 'toggle-fullscreen':
				await this.host.setFullscreen(!(await this.host.isFullscreen()));
				return;
			case 'undo':
			case 'redo':
			case 'cut':
			case 'copy':
				this.focusEditTarget();
				document.execCommand(action);
				return;
			case 'select-all':
				this.focusEditTarget();
				document.execCommand('selectAll');
				return;
			case 'paste':
				try {
					const text = await navigator.clipboard.readText();
					this.focusEditTarget();
					document.execCommand('insertText', false, text);
				} catch {
					// Without clipboard access there is nothing to paste.
				}
				return;
			case 'keyboard-shortcuts':
				document.dispatchEvent(new KeyboardEvent('keydown', { key: 'k', ctrlKey: true, bubbles: true }));
				return;
			case 'documentation':
				await this.host.openUrl(SITE);
				return;
			case 'report-bug':
				await this.host.openUrl(`mailto:${SUPPORT_EMAIL}`);
				return;
			case 'about': {
				const [name, version] = await Promise.all([this.host.appName(), this.host.appVersion()]);
				toast.info(`${name} v${version}`);
				return;
			}
		}
	}

	/** Called after each completed navigation; the tab store's own ones are already recorded. */
	navigated(url: URL): void {
		if (this.tabs.switching) return;
		setTimeout(() => this.tabs.updateActiveTab(url.pathname + url.search, document.title), 50);
	}

	/** A window from the File menu (numbered) or from Mod+N. */
	private async openWindow(menuUses?: number): Promise<void> {
		const label = newWindowLabel(Date.now(), (taken) => this.windowLabels.has(taken), menuUses);
		this.windowLabels.add(label);
		await this.host.createWindow({ label, ...NEW_WINDOW });
	}

	/**
	 * Gives focus back to the element that had it before the menu opened (the menu took it), so
	 * the editing command acts on that field and keeps its selection.
	 */
	private focusEditTarget(): void {
		if (this.editTarget?.isConnected && document.activeElement !== this.editTarget) this.editTarget.focus();
	}

	private async readMaximized(): Promise<void> {
		try {
			this.maximized = await this.host.isMaximized();
		} catch {
			// The label only falls back to "Maximise".
		}
	}

	private onKey(event: KeyboardEvent): void {
		const action = shortcutAction(event);
		if (!action) return;
		event.preventDefault();
		if (action === 'new-window') {
			void this.openWindow();
			return;
		}
		void this.run(action);
	}

	private onLinkClick(event: MouseEvent): void {
		const link = (event.target as Element | null)?.closest?.('a[href]') as HTMLAnchorElement | null;
		const target = backgroundTabLink(event, link, window.location.href);
		if (!target) return;
		event.preventDefault();
		event.stopPropagation();
		void this.tabs.createTab(target.url, target.title, false);
	}
}

function listen(target: EventTarget, type: string, handler: (event: Event) => void, capture = false): () => void {
	target.addEventListener(type, handler, capture);
	return () => target.removeEventListener(type, handler, capture);
}
