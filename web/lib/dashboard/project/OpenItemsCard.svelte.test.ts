import { render, screen, within } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { describe, expect, it } from 'vitest';
import type { OpenItem } from '$lib/api/dashboard';
import OpenItemsCard from './OpenItemsCard.svelte';

const item = (id: string, dueDate: string, assignedToUser: boolean, type: OpenItem['type'] = 'mail'): OpenItem => ({
	id,
	type,
	title: id,
	status: 'Open',
	dueDate,
	url: `/o/p/mail/${id}`,
	assignedToUser
});

describe('open items card', () => {
	// 23:30 on 16 December in Sydney.
	const now = Date.parse('2026-12-16T12:30:00Z');
	const items = [
		item('Due today', '2026-12-16', true),
		item('Yesterday', '2026-12-15', true),
		item('Team only', '2027-03-01', false, 'contract')
	];

	it('keeps a date due today on time until the day ends in the user zone', () => {
		render(OpenItemsCard, { items, timeZone: 'Australia/Sydney', now });
		const overdue = screen.getByText('Overdue').nextElementSibling as HTMLElement;
		expect(within(overdue).getByText('Yesterday')).toBeTruthy();
		const soon = screen.getByText('Due next 7 days').nextElementSibling as HTMLElement;
		expect(within(soon).getByText('Due today')).toBeTruthy();
		expect(screen.queryByText('Team only')).toBeNull();
	});

	it('switches to everyone items and to grouping by type', async () => {
		const user = userEvent.setup();
		render(OpenItemsCard, { items, timeZone: 'UTC', now });
		await user.click(screen.getByRole('radio', { name: 'All Open Items' }));
		expect(screen.getByText('Due 30+ days')).toBeTruthy();
		await user.click(screen.getByRole('radio', { name: 'Type' }));
		expect(screen.getByText('Mail')).toBeTruthy();
		expect(screen.getByText('Contract Workflows')).toBeTruthy();
	});

	it('says when there is nothing open', () => {
		render(OpenItemsCard, { items: [item('Theirs', '2026-12-20', false)], timeZone: 'UTC', now });
		expect(screen.getByText('No open items')).toBeTruthy();
		expect(screen.getByText("You're all caught up")).toBeTruthy();
	});
});
