import { describe, expect, it } from 'vitest';
import { backgroundTabLink } from './links';

const page = 'quenby://localhost/o1/dashboard';
const click = (button: number, ctrlKey = false, metaKey = false) => ({ button, ctrlKey, metaKey });
const link = (href: string, textContent: string | null = '  Tower  ') => ({ href, textContent });

describe('backgroundTabLink', () => {
	it.each([
		[
			'ctrl-click on an own link',
			click(0, true),
			link('quenby://localhost/o1/p1/dashboard?x=1'),
			{ url: '/o1/p1/dashboard?x=1', title: 'Tower' }
		],
		[
			'cmd-click on a relative link',
			click(0, false, true),
			link('/o1/dashboard', null),
			{ url: '/o1/dashboard', title: '' }
		],
		['middle click', click(1), link('/mail'), { url: '/mail', title: 'Tower' }],
		['plain click', click(0), link('/mail'), null],
		['ctrl-click to another origin', click(0, true), link('https://example.com/x'), null],
		['right click', click(2, true), link('/mail'), null],
		['no link', click(0, true), null, null]
	])('%s', (_name, event, anchor, expected) => {
		expect(backgroundTabLink(event, anchor, page)).toEqual(expected);
	});
});
