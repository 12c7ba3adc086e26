/** The sidebar's state: open or collapsed (kept across runs), the narrow-window sheet. */
export const SIDEBAR_STATE_KEY = 'sidebar:state';
const MAX_AGE_SECONDS = 60 * 60 * 24 * 7;

/**
 * Where the sidebar's open state is kept. On the desktop the page's origin is the host's own
 * scheme, where cookies do not stick, so local storage holds the same value under the same name.
 */
export interface SidebarStateStore {
	read(): boolean;
	write(open: boolean): void;
}

function parse(value: string | null | undefined): boolean {
	return value !== 'false';
}

export function cookieValue(cookies: string, name: string): string | null {
	for (const part of cookies.split(';')) {
		const separator = part.indexOf('=');
		if (separator < 0) continue;
		if (part.slice(0, separator).trim() === name) return part.slice(separator + 1).trim();
	}
	return null;
}

export function sidebarCookie(open: boolean): string {
	return `${SIDEBAR_STATE_KEY}=${open}; path=/; max-age=${MAX_AGE_SECONDS}`;
}

export function cookieSidebarState(doc: { cookie: string }): SidebarStateStore {
	return {
		read: () => parse(cookieValue(doc.cookie, SIDEBAR_STATE_KEY)),
		write: (open) => {
			doc.cookie = sidebarCookie(open);
		}
	};
}

export function storageSidebarState(storage: Pick<Storage, 'getItem' | 'setItem'>): SidebarStateStore {
	return {
		read: () => {
			try {
				return parse(storage.getItem(SIDEBAR_STATE_KEY));
			} catch {
				return true;
			}
		},
		write: (open) => {
			try {
				storage.setItem(SIDEBAR_STATE_KEY, String(open));
			} catch {
				// Losing the preference only reopens the sidebar next time.
			}
		}
	};
}

export function sidebarStateStore(desktop: boolean): SidebarStateStore {
	return desktop ? storageSidebarState(localStorage) : cookieSidebarState(document);
}

/** Below this width the sidebar becomes a sheet over the page. */
export const NARROW_QUERY = '(max-width: 767px)';

/** Open/collapsed state shared by the sidebar, its rail and the page header's toggle. */
class SidebarUi {
	open = $state(true);
	sheetOpen = $state(false);
	narrow = $state(false);
	private store: SidebarStateStore | undefined;

	init(store: SidebarStateStore): void {
		this.store = store;
		this.open = store.read();
	}

	toggle(): void {
		if (this.narrow) this.sheetOpen = !this.sheetOpen;
		else this.open = !this.open;
		this.store?.write(this.open);
	}

	/** Choosing an item on a narrow window closes the sheet. */
	chosen(): void {
		if (this.narrow) this.sheetOpen = false;
	}
}

export const sidebarUi = new SidebarUi();
