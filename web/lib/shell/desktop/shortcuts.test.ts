import { describe, expect, it } from 'vitest';
import { isSearchShortcut, shortcutAction } from './shortcuts';

const press = (key: string, mod: 'ctrl' | 'meta' | null = 'ctrl') => ({
	key,
	ctrlKey: mod === 'ctrl',
	metaKey: mod === 'meta'
});

describe('desktop shortcuts', () => {
	it.each([
		[press('t'), 'new-tab'],
		[press('T'), 'new-tab'],
		[press('w', 'meta'), 'close-tab'],
		[press('n'), 'new-window'],
		[press('q'), 'quit'],
		[press(','), 'settings'],
		[press('r'), 'reload'],
		[press('='), 'zoom-in'],
		[press('+'), 'zoom-in'],
		[press('-'), 'zoom-out'],
		[press('0'), 'zoom-reset'],
		[press('F11', null), 'toggle-fullscreen'],
		[press('t', null), null],
		[press('x'), null],
		[press('k'), null]
	])('%o → %s', (key, expected) => {
		expect(shortcutAction(key)).toBe(expected);
	});

	it.each([
		[press('k'), true],
		[press('K', 'meta'), true],
		[press('k', null), false]
	])('search shortcut %o → %s', (key, expected) => {
		expect(isSearchShortcut(key)).toBe(expected);
	});
});
