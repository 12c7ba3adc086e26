import { render, screen } from '@testing-library/svelte';
import { describe, expect, it } from 'vitest';
import type { TeamMember } from '$lib/api/dashboard';
import TeamCard from './TeamCard.svelte';

describe('team card', () => {
	it('shows the stored avatar, else the picture address, else the initials', () => {
		const members: TeamMember[] = [
			{ organisationUserId: 'a', firstName: 'Ava', lastName: 'Stone', avatarStorageKey: 'avatars/ava.png' },
			{ organisationUserId: 'l', firstName: 'Liam', lastName: 'Hart', avatarUrl: '/api/pictures/liam.png' },
			{ organisationUserId: 'g', firstName: 'Grace', lastName: 'Okafor' }
		];
		render(TeamCard, { projectId: 'p1', members, visibleIds: undefined, onsaved: () => undefined });
		const pictures = screen
			.getAllByRole('listitem')
			.map((item) => item.querySelector('img')?.getAttribute('src') ?? null);
		expect(pictures).toEqual(['/api/settings/account/profile/avatar/avatars/ava.png', '/api/pictures/liam.png', null]);
	});
});
