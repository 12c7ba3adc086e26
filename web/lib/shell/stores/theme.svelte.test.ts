import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import indexHtml from '../../../index.html?raw';
import { setTheme, startTheme, theme } from './theme.svelte';

/** jsdom has no media queries: this stands in for the operating system's dark-mode setting. */
function fakeSystemPreference(dark: boolean) {
	const listeners = new Set<(event: MediaQueryListEvent) => void>();
	const query = {
		matches: dark,
		addEventListener: (_type: string, listener: (event: MediaQueryListEvent) => void) => listeners.add(listener),
		removeEventListener: (_type: string, listener: (event: MediaQueryListEvent) => void) => listeners.delete(listener)
	};
	window.matchMedia = () => query as unknown as MediaQueryList;
	return {
		listeners,
		switchTo(next: boolean) {
			query.matches = next;
			for (const listener of listeners) listener({ matches: next } as MediaQueryListEvent);
		}
	};
}

const root = () => document.documentElement;

/** The boot script of index.html, run as the browser runs it before the app starts. */
function runBootScript() {
	const script = /<script>([\s\S]*?)<\/script>/.exec(indexHtml)?.[1];
	if (!script) throw new Error('index.html has no inline theme script');
	new Function(script)();
}

function resetDocument() {
	localStorage.clear();
	root().classList.remove('dark');
	root().removeAttribute('data-theme');
}

describe('theme', () => {
	let stop: (() => void) | undefined;
	beforeEach(resetDocument);
	afterEach(() => stop?.());

	it('keeps dark for a stored "system" with a dark OS and drops it live when the OS turns light', () => {
		localStorage.setItem('theme', 'system');
		const os = fakeSystemPreference(true);
		stop = startTheme();
		expect(root().classList.contains('dark')).toBe(true);
		expect(root().getAttribute('data-theme')).toBe('system');

		os.switchTo(false);
		expect(root().classList.contains('dark')).toBe(false);
		expect(theme.resolved).toBe('light');

		stop();
		stop = undefined;
		expect(os.listeners.size).toBe(0);
	});

	it.each([
		{ stored: null, osDark: true, dark: true, attribute: 'system' },
		{ stored: 'system', osDark: false, dark: false, attribute: 'system' },
		{ stored: 'light', osDark: true, dark: false, attribute: 'light' },
		{ stored: 'dark', osDark: false, dark: true, attribute: 'dark' },
		{ stored: 'purple', osDark: true, dark: true, attribute: 'system' }
	])(
		'applies stored $stored with a dark OS $osDark the same at boot and in the app',
		({ stored, osDark, dark, attribute }) => {
			if (stored !== null) localStorage.setItem('theme', stored);
			fakeSystemPreference(osDark);

			runBootScript();
			expect(root().classList.contains('dark')).toBe(dark);
			expect(root().getAttribute('data-theme')).toBe(attribute);

			resetDocument();
			if (stored !== null) localStorage.setItem('theme', stored);
			stop = startTheme();
			expect(root().classList.contains('dark')).toBe(dark);
			expect(root().getAttribute('data-theme')).toBe(attribute);
		}
	);

	it('stores a chosen theme and applies it at once, a fixed choice ignoring the OS', () => {
		const os = fakeSystemPreference(false);
		stop = startTheme();
		setTheme('dark');
		expect(localStorage.getItem('theme')).toBe('dark');
		expect(root().classList.contains('dark')).toBe(true);
		os.switchTo(false);
		expect(root().classList.contains('dark')).toBe(true);
	});
});
