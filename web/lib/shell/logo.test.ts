import { describe, expect, it } from 'vitest';
import { logoAddress, preferFreshLogo } from './logo';

const resolve = (path: string) => `https://svc${path}`;

describe('logoAddress', () => {
	it.each([
		['', null],
		[null, null],
		['Building', null],
		['https://cdn.example/logo.png', 'https://cdn.example/logo.png'],
		['http://cdn.example/logo.png', 'http://cdn.example/logo.png'],
		['/api/organisations/image/organisations/o1/a.png', 'https://svc/api/organisations/image/organisations/o1/a.png'],
		['/api/projects/image/projects/p1/a.png?t=5', 'https://svc/api/projects/image/projects/p1/a.png?t=5'],
		['organisations/o1/logo.png', 'https://svc/api/organisations/image/organisations/o1/logo.png'],
		['projects/p1/logo.png', 'https://svc/api/projects/image/projects/p1/logo.png'],
		['logo.png', 'https://svc/api/organisations/image/logo.png']
	])('%s → %s', (value, expected) => {
		expect(logoAddress(value, resolve)).toBe(expected);
	});
});

describe('preferFreshLogo', () => {
	it.each([
		[
			'a fresh upload survives a rebuild with the old address',
			'projects/p1/new.png?t=17',
			'projects/p1/old.png',
			'projects/p1/new.png?t=17'
		],
		['an older store logo gives way', 'projects/p1/old.png', 'projects/p1/newer.png', 'projects/p1/newer.png'],
		['nothing anywhere gives none', undefined, undefined, null],
		['a first logo is taken', null, 'organisations/o1/a.png', 'organisations/o1/a.png']
	])('%s', (_name, current, incoming, expected) => {
		expect(preferFreshLogo(current, incoming)).toBe(expected);
	});
});
