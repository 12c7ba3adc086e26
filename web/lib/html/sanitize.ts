import DOMPurify from 'dompurify';

const SAFE_LINK = /^(https?:|mailto:|tel:|\/|#)/i;
const SAFE_IMAGE = /^(https?:|\/|blob:|data:image\/(png|jpe?g|gif|webp);)/i;

let hooked = false;

function installHooks(): void {
	if (hooked) return;
	hooked = true;
	DOMPurify.addHook('afterSanitizeAttributes', (node) => {
		if (node.tagName === 'A') {
			const href = node.getAttribute('href');
			if (href !== null && !SAFE_LINK.test(href.trim())) node.removeAttribute('href');
			if (node.hasAttribute('href')) {
				node.setAttribute('target', '_blank');
				node.setAttribute('rel', 'noopener noreferrer');
			}
		}
		if (node.tagName === 'IMG') {
			const src = node.getAttribute('src');
			if (src !== null && !SAFE_IMAGE.test(src.trim())) node.removeAttribute('src');
		}
	});
}

/**
 * HTML from the service or typed by users, made safe to show: scripts, event attributes and
 * unsafe addresses go; the editor's formatting, links, images and tables stay.
 */
export function sanitizeHtml(html: string | null | undefined): string {
	if (!html) return '';
	installHooks();
	return DOMPurify.sanitize(html, {
		USE_PROFILES: { html: true },
		ADD_ATTR: ['target', 'colspan', 'rowspan', 'data-type', 'data-checked'],
		FORBID_TAGS: ['style', 'form', 'button', 'textarea', 'select', 'iframe', 'object', 'embed']
	});
}
