import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost, type FakeHost } from './test-support/fake-host';

describe('notifyDesktop', () => {
	let host: FakeHost;
	let uninstall: () => void;

	beforeEach(() => {
		vi.resetModules();
		({ host, uninstall } = installFakeHost());
		vi.stubGlobal('document', { hasFocus: () => false });
	});
	afterEach(() => {
		uninstall();
		vi.unstubAllGlobals();
	});

	it('asks for permission once and notifies only when granted', async () => {
		const notify = vi.fn();
		host.handlers.set('notification.is_permission_granted', () => false);
		host.handlers.set('notification.request_permission', () => 'granted');
		host.handlers.set('notification.notify', notify);
		const { notifyDesktop } = await import('./notify');
		await notifyDesktop('Claim submitted', 'PC-3');
		await notifyDesktop('Again', '');
		expect(host.calls.filter((c) => c === 'notification.request_permission')).toHaveLength(1);
		expect(notify).toHaveBeenCalledWith({ title: 'Claim submitted', body: 'PC-3' });
		expect(notify).toHaveBeenCalledTimes(2);
	});

	it('stays silent when denied, focused or failing', async () => {
		host.handlers.set('notification.is_permission_granted', () => {
			throw new Error('no daemon');
		});
		const { notifyDesktop } = await import('./notify');
		await expect(notifyDesktop('t', 'b')).resolves.toBeUndefined();
		vi.stubGlobal('document', { hasFocus: () => true });
		await notifyDesktop('t', 'b');
		expect(host.calls).not.toContain('notification.notify');
	});
});
