import { describe, expect, it } from 'vitest';
import { cookieSidebarState, sidebarCookie, storageSidebarState } from './sidebar.svelte';

describe('sidebar state', () => {
	it.each([
		['', true],
		['other=1', true],
		['other=1; sidebar:state=false', false],
		['sidebar:state=true; x=y', true]
	])('cookie "%s" → open %s', (cookie, open) => {
		expect(cookieSidebarState({ cookie }).read()).toBe(open);
	});

	it('writes the cookie for a week at the root', () => {
		const doc = { cookie: '' };
		cookieSidebarState(doc).write(false);
		expect(doc.cookie).toBe('sidebar:state=false; path=/; max-age=604800');
		expect(sidebarCookie(true)).toBe('sidebar:state=true; path=/; max-age=604800');
	});

	it('keeps the same value in local storage on the desktop', () => {
		const values = new Map<string, string>();
		const storage = {
			getItem: (key: string) => values.get(key) ?? null,
			setItem: (key: string, value: string) => void values.set(key, value)
		};
		const state = storageSidebarState(storage);
		expect(state.read()).toBe(true);
		state.write(false);
		expect(values.get('sidebar:state')).toBe('false');
		expect(state.read()).toBe(false);
	});
});
