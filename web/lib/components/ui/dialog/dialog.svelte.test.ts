import { render, screen, waitFor } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { describe, expect, it } from 'vitest';
import DialogHarness from './dialog.harness.svelte';

describe('dialog', () => {
	it.each([
		{ how: 'Escape', close: (user: ReturnType<typeof userEvent.setup>) => user.keyboard('{Escape}') },
		{
			how: 'the Close button',
			close: (user: ReturnType<typeof userEvent.setup>) => user.click(screen.getByRole('button', { name: 'Close' }))
		},
		{
			how: 'a footer action',
			close: (user: ReturnType<typeof userEvent.setup>) => user.click(screen.getByRole('button', { name: 'Done' }))
		}
	])('closed by $how returns focus to its trigger', async ({ close }) => {
		const user = userEvent.setup();
		render(DialogHarness);
		const trigger = screen.getByRole('button', { name: 'Open settings' });
		await user.click(trigger);

		const dialog = await screen.findByRole('dialog', { name: 'Settings' });
		await waitFor(() => expect(dialog.contains(document.activeElement)).toBe(true));

		await close(user);
		await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
		await waitFor(() => expect(document.activeElement).toBe(trigger));
	});
});
