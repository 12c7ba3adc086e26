import { describe, expect, it, vi } from 'vitest';
import { dismissWindow } from './host';

describe('dismissWindow', () => {
	it.each([
		['main', 'hide'],
		['window-1-1700000000000', 'close'],
		['window-1700000000000', 'close']
	])('%s → %s', async (label, expected) => {
		const host = { windowLabel: () => label, hide: vi.fn(async () => undefined), close: vi.fn(async () => undefined) };
		await dismissWindow(host);
		expect(host.hide).toHaveBeenCalledTimes(expected === 'hide' ? 1 : 0);
		expect(host.close).toHaveBeenCalledTimes(expected === 'close' ? 1 : 0);
	});
});
