import type SearchPaletteComponent from './search/SearchPalette.svelte';
import type SidebarComponent from './sidebar/Sidebar.svelte';

interface ShellParts {
	Sidebar: typeof SidebarComponent;
	SearchPalette: typeof SearchPaletteComponent;
}

// The sidebar and the search palette load with the first page that shows them, so pages without
// the shell (sign-in, onboarding) do not carry their code.
let parts = $state<ShellParts | null>(null);
let loading: Promise<void> | null = null;

export const shellParts = {
	get current(): ShellParts | null {
		return parts;
	}
};

/** Loads the shell's parts once; a failed load may be tried again. */
export function loadShellParts(): Promise<void> {
	loading ??= Promise.all([import('./sidebar/Sidebar.svelte'), import('./search/SearchPalette.svelte')]).then(
		([sidebar, palette]) => {
			parts = { Sidebar: sidebar.default, SearchPalette: palette.default };
		},
		(failure: unknown) => {
			loading = null;
			throw failure;
		}
	);
	return loading;
}
