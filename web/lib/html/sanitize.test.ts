// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { sanitizeHtml } from './sanitize';

describe('sanitizeHtml', () => {
	it('removes scripts, event attributes and unsafe addresses', () => {
		const html = sanitizeHtml(
			'<p onclick="x()">Hi<script>alert(1)</script></p><a href="javascript:alert(1)">bad</a><img src="x" onerror="alert(1)"><iframe src="https://a"></iframe>'
		);
		expect(html).not.toMatch(/script|onclick|onerror|javascript:|iframe/i);
		expect(html).toContain('<p>Hi</p>');
	});

	it('keeps formatting, links, images and tables; links open in a new window safely', () => {
		const html = sanitizeHtml(
			'<h2>T</h2><p style="text-align: center"><strong>b</strong> <em>i</em> <u>u</u> <s>s</s></p><ul><li>a</li></ul>' +
				'<a href="https://example.com">l</a><img src="/api/files/1" alt="a"><table><tbody><tr><td colspan="2">c</td></tr></tbody></table>'
		);
		expect(html).toContain('<h2>T</h2>');
		expect(html).toContain('<strong>b</strong>');
		expect(html).toContain('text-align: center');
		expect(html).toContain('<a href="https://example.com" target="_blank" rel="noopener noreferrer">l</a>');
		expect(html).toContain('<img src="/api/files/1" alt="a">');
		expect(html).toContain('<td colspan="2">c</td>');
	});
});
