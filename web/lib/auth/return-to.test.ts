import { describe, expect, it } from 'vitest';
import { safeReturnTo } from './return-to';

describe('safeReturnTo', () => {
	it.each([
		['/dashboard?x=1', '/dashboard?x=1'],
		['/org-1/p-2/documents/register#top', '/org-1/p-2/documents/register#top'],
		['/search?q=a%20b&next=%2Fx', '/search?q=a%20b&next=%2Fx'],
		['/dashboard?at=10:30', '/dashboard?at=10:30'],
		['/\\evil.example', '/'],
		['/\t/evil', '/'],
		['/\n/evil', '/'],
		['//evil', '/'],
		['///evil', '/'],
		['/%2F%2Fevil', '/'],
		['/%252F%252Fevil', '/'],
		['/%5Cevil.example', '/'],
		['/%09/evil', '/'],
		['/%E0%A4%A', '/'],
		['JavaScript:alert(1)', '/'],
		['/javascript:alert(1)', '/'],
		['//DATA:text/html,x', '/'],
		['https://evil.example/', '/'],
		[' /x', '/'],
		['/x ', '/'],
		['dashboard', '/'],
		['', '/'],
		[null, '/'],
		[undefined, '/']
	])('%j → %j', (value, expected) => {
		expect(safeReturnTo(value, { native: false })).toBe(expected);
	});

	it('sends native kinds to the dashboard instead of the start page, and keeps real paths', () => {
		expect(safeReturnTo('//evil', { native: true })).toBe('/dashboard');
		expect(safeReturnTo('/', { native: true })).toBe('/dashboard');
		expect(safeReturnTo('/settings/account', { native: true })).toBe('/settings/account');
		expect(safeReturnTo('/', { native: false })).toBe('/');
	});
});
