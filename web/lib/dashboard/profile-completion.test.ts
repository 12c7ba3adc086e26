import { describe, expect, it } from 'vitest';
import { profileCompletion, showProfileCard } from './profile-completion';

describe('profile completion', () => {
	it.each([
		[{}, 0, ['First Name', 'Last Name', 'Phone Number', 'Date of Birth']],
		[{ firstName: 'Ann' }, 25, ['Last Name', 'Phone Number', 'Date of Birth']],
		[{ firstName: 'Ann', lastName: 'Lee' }, 50, ['Phone Number', 'Date of Birth']],
		[{ firstName: 'Ann', lastName: '  ', phoneNumber: '+61 400 000 000' }, 50, ['Last Name', 'Date of Birth']],
		[{ firstName: 'Ann', lastName: 'Lee', phoneNumber: '0400', dateOfBirth: null }, 75, ['Date of Birth']],
		[{ firstName: 'Ann', lastName: 'Lee', phoneNumber: '0400', dateOfBirth: '1990-01-02' }, 100, []]
	])('%j is %d%% complete', (user, percentage, missing) => {
		expect(profileCompletion(user)).toEqual({ percentage, missing });
	});

	it('shows the card only while incomplete and not dismissed', () => {
		const half = { firstName: 'Ann', lastName: 'Lee' };
		const full = { ...half, phoneNumber: '1', dateOfBirth: '1990-01-02' };
		expect(showProfileCard(half, false)).toBe(true);
		expect(showProfileCard(half, 1)).toBe(false);
		expect(showProfileCard(full, 0)).toBe(false);
	});
});
