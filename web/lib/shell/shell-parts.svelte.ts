import type SidebarComponent from './sidebar/Sidebar.svelte';

interface ShellParts {
	Sidebar: typeof SidebarComponent;
}

// The sidebar loads with the first page that shows it, so pages without the shell (sign-in,
// onboarding) do not carry its code. The search palette loads when it is first opened.
let parts = $state<ShellParts | null>(null);
let loading: Promise<void> | null = null;

export const shellParts = {
	get current(): ShellParts | null {
		return parts;
	}
};

/** Loads the shell's parts once; a failed load may be tried again. */
export function loadShellParts(): Promise<void> {
	loading ??= import('./sidebar/Sidebar.svelte').then(
		(sidebar) => {
			parts = { Sidebar: sidebar.default };
		},
		(failure: unknown) => {
			loading = null;
			throw failure;
		}
	);
	return loading;
}
