import { describe, expect, it, vi } from 'vitest';
import { Connectivity } from './connectivity.svelte';

describe('Connectivity', () => {
	it('reports each change after the first known state and resets when stopped', () => {
		const source = new EventTarget();
		const effects = { wentOnline: vi.fn(), wentOffline: vi.fn() };
		const connectivity = new Connectivity();
		const stop = connectivity.start(source as unknown as Window, false, effects);
		expect([connectivity.isOnline, connectivity.connectionType, connectivity.initialized]).toEqual([
			false,
			'none',
			true
		]);
		source.dispatchEvent(new Event('offline'));
		expect(effects.wentOffline).not.toHaveBeenCalled();
		source.dispatchEvent(new Event('online'));
		source.dispatchEvent(new Event('offline'));
		expect(effects.wentOnline).toHaveBeenCalledOnce();
		expect(effects.wentOffline).toHaveBeenCalledOnce();
		stop();
		source.dispatchEvent(new Event('online'));
		expect(effects.wentOnline).toHaveBeenCalledOnce();
		expect([connectivity.isOnline, connectivity.initialized]).toEqual([true, false]);
	});
});
