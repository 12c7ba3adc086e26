/** Whether the search palette is open; Cmd/Ctrl+K, the sidebar trigger and the desktop Help menu open it. */
class SearchPaletteState {
	open = $state(false);
}

export const searchPalette = new SearchPaletteState();
