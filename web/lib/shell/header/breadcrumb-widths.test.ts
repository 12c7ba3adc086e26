import { describe, expect, it } from 'vitest';
import { crumbLayout } from './breadcrumb-widths';

describe('crumbLayout', () => {
	it.each([
		['before measuring', undefined, 4, { collapsed: false, maxWidth: 50 }],
		['four crumbs in 400 px collapse', 400, 4, { collapsed: true, maxWidth: 148 }],
		['two crumbs never collapse', 150, 2, { collapsed: false, maxWidth: 51 }],
		['a tiny header keeps 50', 100, 2, { collapsed: false, maxWidth: 50 }],
		['roomy header caps at 200', 1200, 3, { collapsed: false, maxWidth: 200 }],
		['share exactly 100 stays expanded', 3 * 100 + 2 * 16 + 32, 3, { collapsed: false, maxWidth: 100 }],
		['narrow collapsed header keeps 80', 200, 5, { collapsed: true, maxWidth: 80 }],
		['one crumb', 300, 1, { collapsed: false, maxWidth: 200 }]
	])('%s', (_name, width, count, expected) => {
		expect(crumbLayout(width, count)).toEqual(expected);
	});
});
