import { render, screen, waitFor } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import Combobox from './combobox.svelte';

const cities = [
	{ value: 'Europe/London', label: 'London (GMT+0)', group: 'Europe' },
	{ value: 'Europe/Paris', label: 'Paris (GMT+1)', group: 'Europe' },
	{ value: 'Asia/Tokyo', label: 'Tokyo (GMT+9)', group: 'Asia' },
	{ value: 'America/Argentina/Buenos_Aires', label: 'Buenos Aires (GMT-3)', group: 'Americas' }
];

function setup(onValueChange = vi.fn()) {
	const user = userEvent.setup();
	render(Combobox, {
		options: cities,
		placeholder: 'Select timezone...',
		searchPlaceholder: 'Search city...',
		emptyText: 'No timezone found.',
		'aria-label': 'Timezone',
		onValueChange
	});
	return { user, onValueChange, trigger: screen.getByRole('combobox', { name: 'Timezone' }) };
}

// The popover stays visibility:hidden in jsdom (nothing positions it), so query hidden nodes too;
// filtered-out options are not rendered at all.
const visibleOptions = () =>
	screen.queryAllByRole('option', { hidden: true }).map((option) => option.textContent?.trim());

describe('combobox', () => {
	it('lists options under their group headings and filters by the typed text, ignoring case', async () => {
		const { user, trigger } = setup();
		await user.click(trigger);
		const search = await screen.findByPlaceholderText('Search city...');
		await waitFor(() => expect(visibleOptions()).toHaveLength(4));
		expect(visibleOptions()).toEqual(['London (GMT+0)', 'Paris (GMT+1)', 'Tokyo (GMT+9)', 'Buenos Aires (GMT-3)']);
		expect(screen.getByText('Europe')).toBeTruthy();
		expect(screen.getByText('Asia')).toBeTruthy();

		await user.type(search, 'PAR');
		await waitFor(() => expect(visibleOptions()).toEqual(['Paris (GMT+1)']));
		expect(screen.queryByText('No timezone found.')).toBeNull();
		expect(screen.getByText('Asia').closest('[data-command-group]')?.hasAttribute('hidden')).toBe(true);
	});

	it('shows the empty text when nothing matches', async () => {
		const { user, trigger } = setup();
		await user.click(trigger);
		await user.type(await screen.findByPlaceholderText('Search city...'), 'Atlantis');
		await waitFor(() => expect(visibleOptions()).toEqual([]));
		expect(screen.getByText('No timezone found.')).toBeTruthy();
	});

	it('chooses an option by keyboard, shows it, and clears when the same option is chosen again', async () => {
		const { user, trigger, onValueChange } = setup();
		await user.click(trigger);
		await user.type(await screen.findByPlaceholderText('Search city...'), 'tok');
		await user.keyboard('{Enter}');
		expect(onValueChange).toHaveBeenLastCalledWith('Asia/Tokyo');
		await waitFor(() => expect(screen.queryByPlaceholderText('Search city...')).toBeNull());
		expect(trigger.textContent).toContain('Tokyo (GMT+9)');
		await waitFor(() => expect(document.activeElement).toBe(trigger));

		await user.click(trigger);
		await user.click(await screen.findByText('Tokyo (GMT+9)', { selector: '[role=option]' }));
		expect(onValueChange).toHaveBeenLastCalledWith('');
		expect(trigger.textContent).toContain('Select timezone...');
	});
});
