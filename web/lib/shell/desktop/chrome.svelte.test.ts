import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost, type FakeHost } from '$lib/platform/test-support/fake-host';
import { DesktopChrome, UPDATE_CHECK_DELAY_MS } from './chrome.svelte';
import { desktopHost } from './host';

// The router is outside this test; navigations are only recorded.
vi.mock('$app/navigation', () => ({ goto: vi.fn(async () => undefined) }));
const { goto } = await import('$app/navigation');

describe('desktop chrome', () => {
	let host: FakeHost;
	let uninstall: () => void;
	let stop: () => void;
	let chrome: DesktopChrome;
	const commands: [string, Record<string, unknown>][] = [];

	beforeEach(() => {
		vi.useFakeTimers();
		localStorage.clear();
		sessionStorage.clear();
		commands.length = 0;
		({ host, uninstall } = installFakeHost());
		for (const command of [
			'window.is_maximized',
			'window.hide',
			'window.close',
			'webview.set_zoom',
			'webview.create'
		]) {
			host.handlers.set(command, (args) => {
				commands.push([command, args]);
				return false;
			});
		}
		host.handlers.set('updater.check', () => ({ version: '0.3.0', body: 'Fixes', currentVersion: '0.2.2' }));
		chrome = new DesktopChrome(desktopHost);
		stop = chrome.start('/o1/dashboard');
	});

	afterEach(() => {
		stop();
		uninstall();
		vi.useRealTimers();
		vi.mocked(goto).mockClear();
	});

	const press = (key: string) =>
		document.dispatchEvent(new KeyboardEvent('keydown', { key, ctrlKey: true, bubbles: true }));
	const zooms = () => commands.filter(([command]) => command === 'webview.set_zoom').map(([, args]) => args.value);

	it('shares one zoom level between the View menu and the keyboard', async () => {
		for (let i = 0; i < 5; i++) await chrome.run('zoom-in');
		press('=');
		await vi.advanceTimersByTimeAsync(0);
		expect(zooms()).toEqual([1.1, 1.2, 1.3, 1.4, 1.5, 1.6]);
		press('0');
		await chrome.run('zoom-out');
		expect(zooms().slice(-2)).toEqual([1, 0.9]);
	});

	it('opens tabs with Ctrl+T and in the background on Ctrl-click, and closes them with Ctrl+W', async () => {
		press('t');
		await vi.advanceTimersByTimeAsync(0);
		expect(chrome.tabs.tabs.map((tab) => tab.url)).toEqual(['/o1/dashboard', '/dashboard']);
		expect(goto).toHaveBeenLastCalledWith('/dashboard', { invalidateAll: false });

		const link = document.createElement('a');
		link.href = '/o1/p1/mail/inbox';
		link.textContent = ' Inbox ';
		document.body.append(link);
		link.dispatchEvent(new MouseEvent('click', { ctrlKey: true, bubbles: true, cancelable: true }));
		await vi.advanceTimersByTimeAsync(0);
		expect(chrome.tabs.tabs.at(-1)).toMatchObject({ url: '/o1/p1/mail/inbox', title: 'Inbox' });
		expect(chrome.tabs.activeTab?.url).toBe('/dashboard');
		link.remove();

		press('w');
		await vi.advanceTimersByTimeAsync(0);
		expect(chrome.tabs.tabs.map((tab) => tab.url)).toEqual(['/o1/dashboard', '/o1/p1/mail/inbox']);
	});

	it('hides the main window when asked to close it', () => {
		host.emit('window-close-requested', null);
		expect(commands.map(([command]) => command)).toContain('window.hide');
		expect(commands.map(([command]) => command)).not.toContain('window.close');
	});

	it('checks for an update once, ten seconds after start, and opens the dialog', async () => {
		await vi.advanceTimersByTimeAsync(UPDATE_CHECK_DELAY_MS - 1);
		expect(chrome.updateDialogOpen).toBe(false);
		await vi.advanceTimersByTimeAsync(1);
		expect(chrome.update).toEqual({ status: 'available', version: '0.3.0', body: 'Fixes', currentVersion: '0.2.2' });
		expect(chrome.updateDialogOpen).toBe(true);
		await vi.advanceTimersByTimeAsync(UPDATE_CHECK_DELAY_MS * 3);
		expect(host.calls.filter((command) => command === 'updater.check')).toHaveLength(1);
	});

	it('opens the update dialog again once the package is ready, though it was closed during the download', async () => {
		host.handlers.set('updater.download_and_install', () => null);
		await vi.advanceTimersByTimeAsync(UPDATE_CHECK_DELAY_MS);
		chrome.updateDialogOpen = false;
		await chrome.updater.downloadAndInstall();
		expect(chrome.update).toEqual({ status: 'ready' });
		expect(chrome.updateDialogOpen).toBe(true);
	});

	it('gives windows opened within one millisecond labels of their own', async () => {
		vi.setSystemTime(1_800_000_000_000);
		press('n');
		press('n');
		await chrome.run('new-window');
		await vi.advanceTimersByTimeAsync(0);
		const labels = commands.filter(([command]) => command === 'webview.create').map(([, args]) => args.label);
		expect(labels).toEqual(['window-1800000000000', 'window-1800000000001', 'window-1-1800000000000']);
	});

	it('numbers windows opened from the File menu', async () => {
		await chrome.run('new-window');
		await chrome.run('new-window');
		const labels = commands.filter(([command]) => command === 'webview.create').map(([, args]) => args.label as string);
		expect(labels.map((label) => label.replace(/\d{10,}$/, 'T'))).toEqual(['window-1-T', 'window-2-T']);
		expect(commands.find(([command]) => command === 'webview.create')![1]).toMatchObject({
			url: '/',
			title: 'Quenby',
			width: 1200,
			height: 800,
			minWidth: 800,
			minHeight: 600,
			decorations: false
		});
	});
});
