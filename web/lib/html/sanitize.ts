import DOMPurify from 'dompurify';
import { serviceBase } from '$lib/platform/address';

const SAFE_LINK = /^(https?:|mailto:|tel:|\/|#)/i;

/** The service's file addresses: what a picture in formatted text may load from the service. */
const FILE_PATHS = [
	/^\/api\/documents\/[\w-]+\/(download|preview)$/,
	/^\/api\/files\/(storage|mail-attachments)\/[^?#]+$/,
	/^\/api\/(organisations|projects)\/image\/[^?#]+$/,
	/^\/api\/[\w-]+\/documents\/documents\/[\w-]+\/(download|thumbnail)$/,
	/^\/api\/[\w-]+\/[\w-]+\/documents\/[\w-]+\/thumbnail$/,
	/^\/api\/tenders\/[\w-]+\/files\/[\w-]+\/download$/,
	/^\/api\/procurement\/packages\/[\w-]+\/files\/[\w-]+\/download$/
];
/** Pictures the editor embeds itself (a pasted or chosen raster image). */
const EDITOR_DATA_IMAGE = /^data:image\/(png|jpe?g|gif|webp|avif|bmp);base64,[a-z0-9+/=\s]*$/i;
/** Query values the file addresses take: `preview=true`, `download=true`, a cache-busting `t`. */
const FILE_QUERY = /^(\?((preview|download)=true|t=\d+)(&((preview|download)=true|t=\d+))*)?$/;
const PROBE_ORIGIN = 'https://app.invalid';
// eslint-disable-next-line no-control-regex -- control characters are exactly what is looked for
const CONTROL_OR_BACKSLASH = /[\u0000-\u001f\u007f\\]/;

/**
 * Whether a picture, audio or video in formatted text may load from `src`: the service's file
 * addresses (as paths, or on one of `serviceOrigins`), raster pictures the editor embedded, and
 * https. Any other address of the app or the service (say "/auth/signout") would be requested
 * with the reader's session by merely showing the text.
 */
export function isAllowedMediaSource(src: string, serviceOrigins: readonly string[]): boolean {
	const value = src.trim();
	if (EDITOR_DATA_IMAGE.test(value)) return true;
	if (CONTROL_OR_BACKSLASH.test(value) || value.startsWith('//')) return false;
	let address: URL;
	try {
		address = new URL(value, PROBE_ORIGIN);
	} catch {
		return false;
	}
	const relative = address.origin === PROBE_ORIGIN;
	if (relative && !value.startsWith('/')) return false;
	if (!relative && !serviceOrigins.includes(address.origin)) return address.protocol === 'https:';
	// The browser asks for the normalised path, so that is what must be a file address.
	return (
		FILE_PATHS.some((path) => path.test(address.pathname)) && FILE_QUERY.test(address.search) && address.hash === ''
	);
}

const COLOUR = /^(#[0-9a-f]{3,8}|(rgb|rgba|hsl|hsla)\(\s*-?[\d.]+%?(\s*[,/]?\s*-?[\d.]+%?){2,3}\s*\)|[a-z]{3,20})$/i;
const LENGTH = /^\d{1,4}(\.\d{1,3})?(px|pt|em|rem|%)$/;
/** The style properties the editor writes, each with the values it writes. */
const STYLE_RULES: Record<string, RegExp> = {
	color: COLOUR,
	'background-color': COLOUR,
	'font-size': LENGTH,
	'text-align': /^(left|right|center|justify|start|end)$/,
	// Table and column widths.
	width: /^\d{1,5}px$/,
	'min-width': /^\d{1,5}px$/,
	// The markers around a mail signature.
	display: /^none$/
};

/**
 * The declarations of a style attribute the editor could have written, in a normal form; every
 * other property (positioning, sizes, backgrounds with addresses…) and every unexpected value
 * goes. Empty when nothing is left.
 */
export function cleanStyle(style: string): string {
	const kept: string[] = [];
	for (const declaration of style.split(';')) {
		const colon = declaration.indexOf(':');
		if (colon < 0) continue;
		const property = declaration.slice(0, colon).trim().toLowerCase();
		const value = declaration
			.slice(colon + 1)
			.trim()
			.toLowerCase();
		if (STYLE_RULES[property]?.test(value)) kept.push(`${property}: ${value}`);
	}
	return kept.join('; ');
}

/** The classes the editor writes: media blocks, signature markers, code languages. */
const EDITOR_CLASS = /^(rich-text-(audio|video)|mail-sig-(start|end)-[a-z0-9]+|language-[\w+#-]+)$/i;

function serviceOrigins(): string[] {
	const origins = [serviceBase(), globalThis.location?.origin ?? ''];
	return origins.filter((origin) => origin !== '' && origin !== 'null');
}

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
		for (const name of ['src', 'poster']) {
			const value = node.getAttribute(name);
			if (value !== null && !isAllowedMediaSource(value, serviceOrigins())) node.removeAttribute(name);
		}
		const style = node.getAttribute('style');
		if (style !== null) {
			const cleaned = cleanStyle(style);
			if (cleaned) node.setAttribute('style', cleaned);
			else node.removeAttribute('style');
		}
		const classes = node.getAttribute('class');
		if (classes !== null) {
			const kept = classes.split(/\s+/).filter((name) => EDITOR_CLASS.test(name));
			if (kept.length > 0) node.setAttribute('class', kept.join(' '));
			else node.removeAttribute('class');
		}
	});
}

/**
 * HTML from the service or typed by users, made safe to show: scripts, event attributes and
 * unsafe addresses go; the editor's formatting, links, images and tables stay, with only the
 * styles and classes the editor writes and pictures only from addresses that request nothing
 * but a picture.
 */
export function sanitizeHtml(html: string | null | undefined): string {
	if (!html) return '';
	installHooks();
	return DOMPurify.sanitize(html, {
		USE_PROFILES: { html: true },
		ADD_ATTR: ['target', 'colspan', 'rowspan', 'data-type', 'data-checked', 'data-color'],
		FORBID_TAGS: ['style', 'form', 'button', 'textarea', 'select', 'iframe', 'object', 'embed', 'template'],
		// An id or name of the text's own would otherwise stand for a global of the app
		// (window.__QUENBY__ and the like); they are kept with a prefix instead.
		SANITIZE_NAMED_PROPS: true,
		// Addresses that load something without a click are checked above; these load or send
		// without any rule of ours.
		FORBID_ATTR: ['srcset', 'background', 'action', 'formaction', 'ping']
	});
}
