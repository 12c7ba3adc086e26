/**
 * The light/dark appearance: the user's choice lives in local storage under `theme`; "system"
 * (also when nothing is stored) follows the operating system's preference live. index.html runs
 * the same rule before the app starts so the first paint already has the right colours.
 */
export type ThemeChoice = 'light' | 'dark' | 'system';
export type ResolvedTheme = 'light' | 'dark';

export const THEME_STORAGE_KEY = 'theme';
const DARK_QUERY = '(prefers-color-scheme: dark)';

export function parseThemeChoice(value: string | null | undefined): ThemeChoice {
	return value === 'light' || value === 'dark' ? value : 'system';
}

export function resolveTheme(choice: ThemeChoice, systemPrefersDark: boolean): ResolvedTheme {
	if (choice === 'system') return systemPrefersDark ? 'dark' : 'light';
	return choice;
}

function readStoredChoice(): ThemeChoice {
	try {
		return parseThemeChoice(localStorage.getItem(THEME_STORAGE_KEY));
	} catch {
		return 'system';
	}
}

class ThemeState {
	choice = $state<ThemeChoice>('system');
	systemPrefersDark = $state(false);
	readonly resolved = $derived(resolveTheme(this.choice, this.systemPrefersDark));
}

/** The theme in force, readable reactively (the toaster and the theme pickers use it). */
export const theme = new ThemeState();

function applyToDocument(): void {
	const root = document.documentElement;
	root.classList.toggle('dark', theme.resolved === 'dark');
	root.setAttribute('data-theme', theme.choice);
}

/**
 * Reads the stored choice, applies it and re-applies it whenever the system preference changes.
 * Returns the function that stops listening.
 */
export function startTheme(): () => void {
	const query = window.matchMedia(DARK_QUERY);
	theme.choice = readStoredChoice();
	theme.systemPrefersDark = query.matches;
	applyToDocument();
	const onChange = (event: MediaQueryListEvent) => {
		theme.systemPrefersDark = event.matches;
		applyToDocument();
	};
	query.addEventListener('change', onChange);
	return () => query.removeEventListener('change', onChange);
}

/** Stores the user's choice and applies it at once. */
export function setTheme(choice: ThemeChoice): void {
	theme.choice = choice;
	try {
		localStorage.setItem(THEME_STORAGE_KEY, choice);
	} catch {
		// Storage can be unavailable (private mode); the choice still holds for this page.
	}
	applyToDocument();
}
