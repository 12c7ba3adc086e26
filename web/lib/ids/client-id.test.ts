import { describe, expect, it } from 'vitest';
import { CLIENT_ID_PATTERN, clientId } from './client-id';

describe('clientId', () => {
	it('makes 21 URL-safe characters, different every time', () => {
		const ids = Array.from({ length: 200 }, clientId);
		for (const id of ids) expect(id).toMatch(CLIENT_ID_PATTERN);
		expect(new Set(ids).size).toBe(ids.length);
	});
});
