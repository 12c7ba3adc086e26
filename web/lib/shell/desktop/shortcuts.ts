export type ShortcutAction =
	| 'new-tab'
	| 'close-tab'
	| 'new-window'
	| 'quit'
	| 'settings'
	| 'reload'
	| 'zoom-in'
	| 'zoom-out'
	| 'zoom-reset'
	| 'toggle-fullscreen';

type KeyPress = Pick<KeyboardEvent, 'key' | 'ctrlKey' | 'metaKey'>;

/** Keys pressed with Ctrl or Cmd. */
const MOD_KEYS: Record<string, ShortcutAction> = {
	t: 'new-tab',
	w: 'close-tab',
	n: 'new-window',
	q: 'quit',
	',': 'settings',
	r: 'reload',
	'=': 'zoom-in',
	'+': 'zoom-in',
	'-': 'zoom-out',
	'0': 'zoom-reset'
};

/** The desktop shortcut a key press means, or null. */
export function shortcutAction(press: KeyPress): ShortcutAction | null {
	if (press.key === 'F11') return 'toggle-fullscreen';
	if (!press.ctrlKey && !press.metaKey) return null;
	return MOD_KEYS[press.key.toLowerCase()] ?? null;
}

/** Cmd/Ctrl+K opens the search palette on every kind. */
export function isSearchShortcut(press: KeyPress): boolean {
	return (press.ctrlKey || press.metaKey) && press.key.toLowerCase() === 'k';
}
