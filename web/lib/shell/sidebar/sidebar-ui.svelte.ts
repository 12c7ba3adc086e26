import type { SidebarStateStore } from '../sidebar-state';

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
