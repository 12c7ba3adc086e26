import { describe, expect, it, vi } from 'vitest';
import { TABS_KEY, TabStore, WINDOW_OPENED_KEY, type Tab } from './tab-store.svelte';

class MemoryStorage {
	readonly values = new Map<string, string>();
	getItem(key: string) {
		return this.values.get(key) ?? null;
	}
	setItem(key: string, value: string) {
		this.values.set(key, value);
	}
}

function setup(stored?: { tabs: Tab[]; activeTabId: string | null } | string, reload = false) {
	const storage = new MemoryStorage();
	const session = new MemoryStorage();
	if (stored !== undefined) storage.setItem(TABS_KEY, typeof stored === 'string' ? stored : JSON.stringify(stored));
	if (reload) session.setItem(WINDOW_OPENED_KEY, '1');
	let next = 0;
	const navigate = vi.fn(async () => undefined);
	const dismissWindow = vi.fn(async () => undefined);
	const store = new TabStore({ storage, session, navigate, dismissWindow, newId: () => `t${++next}` });
	const saved = () => JSON.parse(storage.getItem(TABS_KEY)!) as { tabs: Tab[]; activeTabId: string };
	return { store, navigate, dismissWindow, saved, session };
}

const a: Tab = { id: 'a', url: '/o1/dashboard', title: 'Dashboard' };
const b: Tab = { id: 'b', url: '/o1/p1/mail/inbox', title: 'Mail' };
const c: Tab = { id: 'c', url: '/settings/tools', title: 'Tools' };

describe('tab store init', () => {
	it.each([
		['nothing stored', undefined],
		['unreadable JSON', '{not json'],
		['an empty list', { tabs: [], activeTabId: null }]
	])('starts with one tab for the current page with %s', async (_name, stored) => {
		const { store, navigate, saved } = setup(stored);
		await store.init('/o1/p1/documents/register');
		expect(store.tabs).toEqual([{ id: 't1', url: '/o1/p1/documents/register', title: 'Documents' }]);
		expect(saved()).toEqual({ tabs: store.tabs, activeTabId: 't1' });
		expect(navigate).not.toHaveBeenCalled();
	});

	it('opens the stored active tab when the window opens, loading every layout again for it', async () => {
		const { store, navigate, session } = setup({ tabs: [a, b], activeTabId: 'b' });
		await store.init('/');
		expect(store.activeTabId).toBe('b');
		expect(navigate).toHaveBeenCalledExactlyOnceWith(b.url, true);
		expect(session.getItem(WINDOW_OPENED_KEY)).toBe('1');
	});

	it('makes the first tab active when the stored active id names no tab', async () => {
		const { store, navigate } = setup({ tabs: [a, b], activeTabId: 'gone' });
		await store.init(a.url);
		expect(store.activeTabId).toBe('a');
		expect(navigate).not.toHaveBeenCalled();
	});

	it('keeps a page loaded as a new page instead of going back to the stored tab', async () => {
		const { store, navigate, saved } = setup({ tabs: [a, b], activeTabId: 'b' }, true);
		await store.init('/o2/dashboard');
		expect(navigate).not.toHaveBeenCalled();
		expect(store.tabs[1]).toEqual({ id: 'b', url: '/o2/dashboard', title: 'Dashboard' });
		expect(saved().tabs[1]!.url).toBe('/o2/dashboard');
	});
});

describe('tab store operations', () => {
	it('creates tabs in the background or in front', async () => {
		const { store, navigate, saved } = setup({ tabs: [a], activeTabId: 'a' });
		await store.init(a.url);
		await store.createTab('/o1/p1/contracts/register', 'Link text', false);
		expect(store.activeTabId).toBe('a');
		expect(navigate).not.toHaveBeenCalled();
		const created = await store.createTab();
		expect(created).toEqual({ id: 't2', url: '/dashboard', title: 'Dashboard' });
		expect(store.activeTabId).toBe('t2');
		expect(navigate).toHaveBeenCalledWith('/dashboard', false);
		expect(saved().tabs.map((tab) => tab.title)).toEqual(['Dashboard', 'Link text', 'Dashboard']);
	});

	it('dismisses the window and keeps the tab when the only tab closes', async () => {
		const { store, dismissWindow } = setup({ tabs: [a], activeTabId: 'a' });
		await store.init(a.url);
		await store.closeTab('a');
		expect(dismissWindow).toHaveBeenCalledOnce();
		expect(store.tabs).toEqual([a]);
	});

	it.each([
		['the active middle tab activates the tab now in its place', 'b', 'b', ['a', 'c'], 'c', c.url],
		['the active last tab activates the new last tab', 'c', 'c', ['a', 'b'], 'b', b.url],
		['an inactive tab leaves the active one', 'a', 'c', ['a', 'b'], 'a', null],
		['an unknown id does nothing', 'a', 'zz', ['a', 'b', 'c'], 'a', null]
	])('closing %s', async (_name, active, closed, left, nowActive, navigatedTo) => {
		const { store, navigate, saved } = setup({ tabs: [a, b, c], activeTabId: active });
		const current = [a, b, c].find((tab) => tab.id === active)!.url;
		await store.init(current);
		await store.closeTab(closed);
		expect(store.tabs.map((tab) => tab.id)).toEqual(left);
		expect(store.activeTabId).toBe(nowActive);
		if (navigatedTo) expect(navigate).toHaveBeenCalledWith(navigatedTo, false);
		else expect(navigate).not.toHaveBeenCalled();
		expect(saved().tabs.map((tab) => tab.id)).toEqual(left);
	});

	it('switches only to another existing tab, marking the navigation as its own', async () => {
		const { store, navigate } = setup({ tabs: [a, b], activeTabId: 'a' });
		await store.init(a.url);
		let switchingDuringNavigation = false;
		navigate.mockImplementation(async () => {
			switchingDuringNavigation = store.switching;
		});
		await store.switchTab('a');
		await store.switchTab('nope');
		expect(navigate).not.toHaveBeenCalled();
		await store.switchTab('b');
		expect(navigate).toHaveBeenCalledWith(b.url, false);
		expect(switchingDuringNavigation).toBe(true);
		expect(store.switching).toBe(false);
	});

	it.each([
		['a page title', 'Inbox | Quenby', 'Inbox | Quenby'],
		['the bare app title', 'Quenby', 'Documents'],
		['an empty title', '', 'Documents']
	])('updates the active tab with %s', async (_name, title, expected) => {
		const { store } = setup({ tabs: [a, b], activeTabId: 'a' });
		await store.init(a.url);
		store.updateActiveTab('/o1/p1/documents/register', title);
		expect(store.tabs[0]).toEqual({ id: 'a', url: '/o1/p1/documents/register', title: expected });
		expect(store.tabs[1]).toEqual(b);
	});
});
