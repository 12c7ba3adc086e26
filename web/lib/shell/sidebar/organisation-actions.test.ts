import { describe, expect, it, vi } from 'vitest';
import { openShellDialog, registerShellDialog } from './organisation-actions';

describe('shell dialogs', () => {
	it('opens a registered dialog until it is unregistered', () => {
		const open = vi.fn();
		expect(openShellDialog('add-person')).toBe(false);
		const unregister = registerShellDialog('add-person', open);
		expect(openShellDialog('add-person')).toBe(true);
		expect(open).toHaveBeenCalledOnce();
		unregister();
		expect(openShellDialog('add-person')).toBe(false);
	});
});
