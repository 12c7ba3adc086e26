import { tabTitle } from './tab-title';

export interface Tab {
	id: string;
	/** Path plus query of the page shown in the tab. */
	url: string;
	title: string;
}

export const TABS_KEY = 'quenby-desktop-tabs';
/** Session storage marks a window that has loaded before, so a reload is not taken for a new window. */
export const WINDOW_OPENED_KEY = 'quenby-desktop-window-opened';
const APP_TITLE = 'Quenby';

export interface TabStoreDeps {
	/** Local storage, shared by all windows; null when unavailable. */
	storage: Pick<Storage, 'getItem' | 'setItem'> | null;
	/** Session storage of this window; null when unavailable. */
	session: Pick<Storage, 'getItem' | 'setItem'> | null;
	/**
	 * Shows a page inside the app. With `reload`, every layout loads its data again as on a new
	 * page: a restored tab must not show a page the session could not load (it goes to sign-in).
	 */
	navigate(url: string, reload?: boolean): Promise<unknown>;
	/** Called when the only tab is closed: hides the main window, closes any other. */
	dismissWindow(): Promise<unknown>;
	newId(): string;
}

interface Stored {
	tabs: Tab[];
	activeTabId: string | null;
}

function isTab(value: unknown): value is Tab {
	const tab = value as Tab;
	return (
		typeof tab === 'object' &&
		tab !== null &&
		typeof tab.id === 'string' &&
		typeof tab.url === 'string' &&
		typeof tab.title === 'string'
	);
}

/** The in-window tab strip; persisted after every change. */
export class TabStore {
	tabs = $state<Tab[]>([]);
	activeTabId = $state<string | null>(null);
	/** Set while the store itself navigates, so that navigation is not recorded as a tab change. */
	switching = $state(false);

	constructor(private readonly deps: TabStoreDeps) {}

	get activeTab(): Tab | undefined {
		return this.tabs.find((tab) => tab.id === this.activeTabId);
	}

	/**
	 * Adopts the stored tabs. Only when the window has just opened is the stored active tab
	 * shown; after any other load (a reload, a sign-in, an organisation switch) the page that
	 * loaded is what the active tab shows.
	 */
	async init(currentUrl: string): Promise<void> {
		const stored = this.read();
		const firstLoad = this.markWindowOpened();
		if (!stored) {
			const tab = { id: this.deps.newId(), url: currentUrl, title: tabTitle(currentUrl) };
			this.tabs = [tab];
			this.activeTabId = tab.id;
			this.save();
			return;
		}
		this.tabs = stored.tabs;
		const active = stored.tabs.find((tab) => tab.id === stored.activeTabId) ?? stored.tabs[0]!;
		this.activeTabId = active.id;
		if (!firstLoad) {
			if (active.url !== currentUrl) this.setActive({ url: currentUrl, title: tabTitle(currentUrl) });
			return;
		}
		if (active.url !== currentUrl) await this.navigate(active.url, true);
	}

	async createTab(url = '/dashboard', title?: string, activate = true): Promise<Tab> {
		const tab = { id: this.deps.newId(), url, title: title || tabTitle(url) };
		this.tabs = [...this.tabs, tab];
		if (activate) this.activeTabId = tab.id;
		this.save();
		if (activate) await this.navigate(url);
		return tab;
	}

	async closeTab(id: string): Promise<void> {
		const index = this.tabs.findIndex((tab) => tab.id === id);
		if (index < 0) return;
		if (this.tabs.length === 1) {
			await this.deps.dismissWindow().catch(() => undefined);
			return;
		}
		const remaining = this.tabs.filter((tab) => tab.id !== id);
		this.tabs = remaining;
		if (this.activeTabId === id) {
			const next = remaining[Math.min(index, remaining.length - 1)]!;
			this.activeTabId = next.id;
			this.save();
			await this.navigate(next.url);
			return;
		}
		this.save();
	}

	async switchTab(id: string): Promise<void> {
		const tab = this.tabs.find((entry) => entry.id === id);
		if (!tab || tab.id === this.activeTabId) return;
		this.activeTabId = tab.id;
		this.save();
		await this.navigate(tab.url);
	}

	updateActiveTab(url: string, title: string): void {
		this.setActive({ url, title: title && title !== APP_TITLE ? title : tabTitle(url) });
	}

	private setActive(fields: Pick<Tab, 'url' | 'title'>): void {
		this.tabs = this.tabs.map((tab) => (tab.id === this.activeTabId ? { ...tab, ...fields } : tab));
		this.save();
	}

	private async navigate(url: string, reload = false): Promise<void> {
		this.switching = true;
		try {
			await this.deps.navigate(url, reload);
		} finally {
			this.switching = false;
		}
	}

	private read(): Stored | null {
		try {
			const raw = this.deps.storage?.getItem(TABS_KEY);
			if (!raw) return null;
			const value = JSON.parse(raw) as Partial<Stored>;
			const tabs = Array.isArray(value.tabs) ? value.tabs.filter(isTab) : [];
			return tabs.length > 0 ? { tabs, activeTabId: value.activeTabId ?? null } : null;
		} catch {
			return null;
		}
	}

	private save(): void {
		try {
			this.deps.storage?.setItem(TABS_KEY, JSON.stringify({ tabs: this.tabs, activeTabId: this.activeTabId }));
		} catch {
			// A full or blocked storage only costs the tab list across restarts.
		}
	}

	/** True on the window's first load; marks the window so later loads are told apart. */
	private markWindowOpened(): boolean {
		try {
			if (!this.deps.session) return true;
			if (this.deps.session.getItem(WINDOW_OPENED_KEY)) return false;
			this.deps.session.setItem(WINDOW_OPENED_KEY, '1');
			return true;
		} catch {
			return true;
		}
	}
}
