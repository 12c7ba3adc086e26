import { render, screen } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { describe, expect, it } from 'vitest';
import type { ActivityItem } from '$lib/api/dashboard';
import RecentActivityCard from './RecentActivityCard.svelte';

const activity = (
	id: string,
	timestamp: string,
	assignedToUser: boolean,
	type: ActivityItem['type'] = 'mail'
): ActivityItem => ({
	id,
	type,
	title: id,
	action: 'Sent',
	userName: 'Ann Lee',
	timestamp,
	url: `/o/p/mail/${encodeURIComponent(id)}`,
	assignedToUser
});

describe('recent activity card', () => {
	// Sunday 13 December 2026.
	const now = Date.parse('2026-12-13T10:00:00Z');
	const items = [
		activity('RFI 1', '2026-12-12T09:00:00Z', true),
		activity('Photo 4', '2026-12-13T08:00:00Z', false, 'photo')
	];

	it('shows the user own activity by time, then everyone by type, each opening in a new window', async () => {
		const user = userEvent.setup();
		render(RecentActivityCard, { items, timeZone: 'UTC', now });
		expect(screen.getByText('Yesterday')).toBeTruthy();
		expect(screen.queryByText(/Photo 4/)).toBeNull();
		await user.click(screen.getByRole('radio', { name: 'All Recent Items' }));
		await user.click(screen.getByRole('radio', { name: 'Type' }));
		expect(screen.getAllByRole('heading', { level: 3 }).map((heading) => heading.textContent)).toEqual([
			'Mail',
			'Photos'
		]);
		const link = screen.getByRole('link', { name: /^Photo: Photo 4 - Sent by Ann Lee/ });
		expect(link.getAttribute('target')).toBe('_blank');
		expect(link.getAttribute('href')).toBe('/o/p/mail/Photo%204');
	});

	it('says what is empty for the user and for the team', async () => {
		const user = userEvent.setup();
		render(RecentActivityCard, { items: [activity('Theirs', 'not a time', false)], timeZone: 'UTC', now });
		expect(screen.getByText("You haven't had any recent activity")).toBeTruthy();
		await user.click(screen.getByRole('radio', { name: 'All Recent Items' }));
		expect(screen.getByText('No activity to display')).toBeTruthy();
		expect(screen.getByRole('link', { name: 'View all activity' }).getAttribute('href')).toBe('recent-activity');
	});
});
