import { describe, expect, it } from 'vitest';
import {
	LINK_INVALID_MESSAGE,
	LINK_REQUIRED_MESSAGE,
	LINK_SCHEME_MESSAGE,
	checkLinkUrl,
	checkNewLink,
	safeItemHref,
	safeLinkHref
} from './custom-links';

describe('custom project links', () => {
	it.each([
		['https://example.com/a?b=1', 'https://example.com/a?b=1'],
		['http://example.com', 'http://example.com'],
		['  example.com/drawings ', 'https://example.com/drawings'],
		['example.com:8080/x', 'https://example.com:8080/x'],
		['//example.com', 'https://example.com'],
		['HTTPS://Example.com', 'HTTPS://Example.com']
	])('accepts %j as %j', (typed, saved) => {
		expect(checkLinkUrl(typed)).toEqual({ ok: true, url: saved });
	});

	it.each([
		['javascript:alert(document.cookie)', LINK_SCHEME_MESSAGE],
		['JavaScript:alert(1)', LINK_SCHEME_MESSAGE],
		['data:text/html,<script>alert(1)</script>', LINK_SCHEME_MESSAGE],
		['file:///etc/passwd', LINK_SCHEME_MESSAGE],
		['ftp://example.com', LINK_SCHEME_MESSAGE],
		['https://', LINK_INVALID_MESSAGE],
		['exa mple.com', LINK_INVALID_MESSAGE],
		['   ', LINK_REQUIRED_MESSAGE]
	])('refuses %j', (typed, message) => {
		expect(checkLinkUrl(typed)).toEqual({ ok: false, message });
	});

	it('needs a name and puts the message on the field at fault', () => {
		expect(checkNewLink(' ', 'example.com')).toEqual({ ok: false, field: 'name', message: LINK_REQUIRED_MESSAGE });
		expect(checkNewLink('Site', 'javascript:x()')).toEqual({ ok: false, field: 'url', message: LINK_SCHEME_MESSAGE });
		expect(checkNewLink(' Site cam ', 'cam.example.com')).toEqual({
			ok: true,
			link: { name: 'Site cam', url: 'https://cam.example.com' }
		});
	});

	it.each([
		['https://example.com', 'https://example.com/'],
		[' javascript:alert(1)', null],
		['data:text/html,hi', null],
		['vbscript:msgbox', null],
		['example.com', null],
		['', null]
	])('draws a stored %j as %j', (stored, href) => {
		expect(safeLinkHref(stored)).toBe(href);
	});
});

describe('item links from the service', () => {
	it.each([
		['/o1/p1/mail/m1', '/o1/p1/mail/m1'],
		['https://example.com/x', 'https://example.com/x'],
		['//evil.example.com', null],
		['/\\evil.example.com', null],
		['/\t/evil.example.com', null],
		['/%2F%2Fevil.example.com', null],
		['javascript:alert(1)', null],
		[null, null]
	])('%j links to %j', (url, href) => {
		expect(safeItemHref(url)).toBe(href);
	});
});
