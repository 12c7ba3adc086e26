/** What the title bar's menus do; the layout maps each to its effect. */
export type MenuAction =
	| 'new-window'
	| 'quit'
	| 'settings'
	| 'undo'
	| 'redo'
	| 'cut'
	| 'copy'
	| 'paste'
	| 'select-all'
	| 'reload'
	| 'zoom-in'
	| 'zoom-out'
	| 'zoom-reset'
	| 'toggle-fullscreen'
	| 'keyboard-shortcuts'
	| 'documentation'
	| 'report-bug'
	| 'about';

export type MenuEntry =
	| { label: string; shortcut?: string; action: MenuAction }
	/** Shown disabled, with the tooltip, until its page exists. */
	| { label: string; shortcut?: string; unavailable: string }
	| 'separator';

export interface Menu {
	label: string;
	entries: MenuEntry[];
}

export const MENUS: Menu[] = [
	{
		label: 'File',
		entries: [
			{ label: 'New Window', shortcut: 'Ctrl+N', action: 'new-window' },
			'separator',
			{ label: 'Settings', shortcut: 'Ctrl+,', action: 'settings' },
			'separator',
			{ label: 'Quit', shortcut: 'Ctrl+Q', action: 'quit' }
		]
	},
	{
		label: 'Edit',
		entries: [
			{ label: 'Undo', shortcut: 'Ctrl+Z', action: 'undo' },
			{ label: 'Redo', shortcut: 'Ctrl+Shift+Z', action: 'redo' },
			'separator',
			{ label: 'Cut', shortcut: 'Ctrl+X', action: 'cut' },
			{ label: 'Copy', shortcut: 'Ctrl+C', action: 'copy' },
			{ label: 'Paste', shortcut: 'Ctrl+V', action: 'paste' },
			'separator',
			{ label: 'Select All', shortcut: 'Ctrl+A', action: 'select-all' }
		]
	},
	{
		label: 'View',
		entries: [
			{ label: 'Reload', shortcut: 'Ctrl+R', action: 'reload' },
			'separator',
			{ label: 'Zoom In', shortcut: 'Ctrl+=', action: 'zoom-in' },
			{ label: 'Zoom Out', shortcut: 'Ctrl+-', action: 'zoom-out' },
			{ label: 'Reset Zoom', shortcut: 'Ctrl+0', action: 'zoom-reset' },
			'separator',
			{ label: 'Toggle Fullscreen', shortcut: 'F11', action: 'toggle-fullscreen' }
		]
	},
	{
		label: 'Help',
		entries: [
			{ label: 'Keyboard Shortcuts', shortcut: 'Ctrl+K', action: 'keyboard-shortcuts' },
			'separator',
			{ label: 'Documentation', action: 'documentation' },
			{ label: 'Report a Bug', action: 'report-bug' },
			'separator',
			{ label: 'About Quenby', action: 'about' }
		]
	}
];

/**
 * Label of a window opened from the File menu (n counts its uses in this window) or with Mod+N.
 * Two windows opened within one millisecond must not share a label, so the time part moves on
 * until the label is not taken.
 */
export function newWindowLabel(now: number, taken: (label: string) => boolean, menuUses?: number): string {
	const label = (time: number) => (menuUses === undefined ? `window-${time}` : `window-${menuUses}-${time}`);
	let time = now;
	while (taken(label(time))) time++;
	return label(time);
}

export const NEW_WINDOW = {
	url: '/',
	title: 'Quenby',
	width: 1200,
	height: 800,
	minWidth: 800,
	minHeight: 600,
	center: true,
	decorations: false,
	shadow: true
} as const;
