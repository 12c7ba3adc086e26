// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { cleanStyle, isAllowedMediaSource, sanitizeHtml } from './sanitize';
import { XSS_CORPUS } from './xss-corpus';

const SERVICE = 'http://127.0.0.1:8787';

// What the test itself takes as harmful, written apart from the sanitiser's own rules.
const HARMFUL_ELEMENTS = new Set([
	'script',
	'iframe',
	'frame',
	'frameset',
	'object',
	'embed',
	'applet',
	'base',
	'meta',
	'link',
	'style',
	'form',
	'portal',
	'svg',
	'math',
	'template'
]);
// Attributes that load or send something on their own, whatever the address.
const LOADING_ATTRIBUTES = new Set([
	'srcdoc',
	'srcset',
	'action',
	'formaction',
	'background',
	'ping',
	'lowsrc',
	'dynsrc',
	'longdesc',
	'data',
	'code',
	'codebase',
	'xlink:href',
	'usemap'
]);
const SCRIPT_SCHEME = /^(javascript|vbscript|data):/;
const FILE_PREFIXES = ['/api/files/', '/api/documents/', '/api/organisations/image/', '/api/projects/image/'];
const EDITOR_PROPERTIES = new Set([
	'color',
	'background-color',
	'font-size',
	'text-align',
	'width',
	'min-width',
	'display'
]);

// Browsers drop white space and control characters from addresses before reading the scheme.
// eslint-disable-next-line no-control-regex -- control characters are exactly what is looked for
const BLANKS = /[\s\u0000-\u001f]/g;

function mediaProblem(value: string): boolean {
	const compact = value.replace(BLANKS, '').toLowerCase();
	if (/^data:image\/(png|jpe?g|gif|webp);base64,/.test(compact)) return false;
	let address: URL;
	try {
		address = new URL(value, `${location.origin}/page`);
	} catch {
		return true;
	}
	if (address.origin === location.origin || address.origin === SERVICE)
		return !FILE_PREFIXES.some((prefix) => address.pathname.startsWith(prefix)) || /signout/.test(address.href);
	return address.protocol !== 'https:';
}

function styleProblem(value: string): boolean {
	if (/url\(|expression|\\|position|z-index|behavior|binding|transform|calc/i.test(value)) return true;
	return value
		.split(';')
		.filter((declaration) => declaration.trim())
		.some((declaration) => !EDITOR_PROPERTIES.has(declaration.split(':')[0]!.trim()));
}

function problemsIn(root: ParentNode): string[] {
	const found: string[] = [];
	for (const element of Array.from(root.querySelectorAll('*'))) {
		const tag = element.localName;
		if (HARMFUL_ELEMENTS.has(tag)) found.push(`<${tag}>`);
		for (const { name, value } of Array.from(element.attributes)) {
			const compact = value.replace(BLANKS, '').toLowerCase();
			if (name.startsWith('on')) found.push(`${name} on <${tag}>`);
			else if (LOADING_ATTRIBUTES.has(name)) found.push(`${name} on <${tag}>`);
			else if ((name === 'href' || name === 'cite') && SCRIPT_SCHEME.test(compact)) found.push(`${name}=${value}`);
			else if ((name === 'src' || name === 'poster') && mediaProblem(value)) found.push(`${name}=${value}`);
			else if (name === 'style' && styleProblem(value)) found.push(`style=${value}`);
			else if (name === 'class') found.push(`class=${value}`);
			else if ((name === 'id' || name === 'name') && !value.startsWith('user-content-')) found.push(`${name}=${value}`);
		}
	}
	return found;
}

/** The sanitised HTML as the page shows it, and once more after a round trip through the DOM. */
function problems(html: string): string[] {
	const shown = document.createElement('div');
	shown.innerHTML = sanitizeHtml(html);
	const again = document.createElement('div');
	again.innerHTML = shown.innerHTML;
	return [...problemsIn(shown), ...problemsIn(again)];
}

describe('sanitizeHtml', () => {
	it('holds at least a hundred vectors', () => expect(XSS_CORPUS.length).toBeGreaterThanOrEqual(100));

	it.each(XSS_CORPUS.map((vector) => [vector.family, vector.html]))('%s: %s', (_family, html) => {
		expect(problems(html)).toEqual([]);
	});

	it('leaves nothing harmful when every vector comes in one body', () => {
		expect(problems(XSS_CORPUS.map((vector) => vector.html).join('\n'))).toEqual([]);
	});

	it("keeps the editor's formatting, links, pictures and tables; links open in a new window safely", () => {
		const stored = '/api/documents/d1/download?preview=true';
		const embedded = 'data:image/png;base64,iVBORw0KGgo=';
		const html = sanitizeHtml(
			'<h2>T</h2><p style="text-align: center"><strong>b</strong> <em>i</em> <u>u</u> <s>s</s></p><ul><li>a</li></ul>' +
				'<p><span style="color: #958DF1">c</span><span style="font-size: 18px">f</span>' +
				'<mark data-color="#ffc078" style="background-color: #ffc078; color: inherit">h</mark></p>' +
				`<a href="https://example.com">l</a><img src="${stored}" alt="a"><img src="${embedded}" alt="e">` +
				'<img src="https://example.com/plan.png" alt="o">' +
				'<table style="min-width: 75px"><colgroup><col style="min-width: 25px"></colgroup><tbody><tr><td colspan="2">c</td></tr></tbody></table>' +
				'<p class="mail-sig-start-ab12" style="display:none"></p><video class="rich-text-video" src="https://example.com/v.mp4"></video>'
		);
		expect(html).toContain('<h2>T</h2>');
		expect(html).toContain('<p style="text-align: center"><strong>b</strong>');
		expect(html).toContain('<span style="color: #958df1">c</span><span style="font-size: 18px">f</span>');
		expect(html).toContain('style="background-color: #ffc078; color: inherit"');
		expect(html).toContain('<a href="https://example.com" target="_blank" rel="noopener noreferrer">l</a>');
		expect(html).toContain(`<img src="${stored.replace('&', '&amp;')}" alt="a">`);
		expect(html).toContain(`<img src="${embedded}" alt="e">`);
		expect(html).toContain('<img src="https://example.com/plan.png" alt="o">');
		expect(html).toContain('<table style="min-width: 75px"><colgroup><col style="min-width: 25px">');
		expect(html).toContain('<td colspan="2">c</td>');
		expect(html).toContain('<p class="mail-sig-start-ab12" style="display: none"></p>');
		expect(html).toContain('<video class="rich-text-video" src="https://example.com/v.mp4"></video>');
	});
});

describe('styles', () => {
	it.each([
		['color: red; position: fixed; top: 0', 'color: red'],
		['font-size: 12px; z-index: 99', 'font-size: 12px'],
		['background-color: rgb(1, 2, 3); background-image: url(/x)', 'background-color: rgb(1, 2, 3)'],
		['display: block', ''],
		['color: expression(alert(1))', ''],
		['width: 100%', '']
	])('%s keeps %j', (style, kept) => expect(cleanStyle(style)).toBe(kept));
});

describe('picture addresses', () => {
	it.each([
		['/api/files/storage/editor-images/abc-photo.png?preview=true', true],
		[`${SERVICE}/api/documents/d1/preview`, true],
		['/api/organisations/image/organisations/o/logo-1.png?t=1700000000000', true],
		['https://example.com/a.png', true],
		['/auth/signout', false],
		['/api/auth/signout', false],
		['/api/files/storage/../../auth/signout', false],
		[`${SERVICE}/dashboard`, false],
		['/api/documents/d1/download?next=/auth/signout', false],
		['http://example.com/a.png', false],
		['//example.com/a.png', false],
		['picture.png', false],
		['data:image/svg+xml;base64,PHN2Zz4=', false]
	])('%s: %s', (src, allowed) => expect(isAllowedMediaSource(src, [SERVICE])).toBe(allowed));
});
