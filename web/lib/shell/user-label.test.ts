import { describe, expect, it } from 'vitest';
import { PLACEHOLDER_INITIALS, userFullName, userInitials } from './user-label';

describe('user menu labels', () => {
	it.each([
		[{ firstName: 'ada', lastName: 'lovelace' }, 'AL', 'ada lovelace'],
		[{ firstName: 'Ada', lastName: '' }, 'A', 'Ada'],
		[{ firstName: '', lastName: 'Lovelace' }, 'L', 'Lovelace'],
		[{ firstName: ' ', lastName: '' }, PLACEHOLDER_INITIALS, 'Guest'],
		[null, PLACEHOLDER_INITIALS, 'Guest']
	])('%o → %s, %s', (user, initials, name) => {
		expect(userInitials(user)).toBe(initials);
		expect(userFullName(user)).toBe(name);
	});
});
