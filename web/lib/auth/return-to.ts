import { isNativePlatform } from '$lib/platform/kind';

/** Any origin works for the same-origin test, as long as relative paths resolve against it. */
const PROBE_ORIGIN = 'https://app.invalid';

// Browsers drop tabs and new lines inside addresses and read "\" as "/", which turns
// "/\evil" or "/\t/evil" into a link to another site.
// eslint-disable-next-line no-control-regex -- control characters are exactly what is looked for
const WHITE_SPACE_OR_CONTROL = /[\s\u0000-\u001f\u007f]/g;
const SCHEME_AFTER_SLASHES = /^[/\\]*[a-z][a-z0-9+.-]*:/i;
const TWO_LEADING_SLASHES = /^[/\\]{2}/;

function decodedForms(value: string): string[] | null {
	const forms = [value];
	let current = value;
	// Stops once decoding no longer changes anything; layered encodings beyond a few rounds are refused.
	for (let round = 0; round < 4; round++) {
		let next: string;
		try {
			next = decodeURIComponent(current);
		} catch {
			return null;
		}
		if (next === current) return forms;
		forms.push(next);
		current = next;
	}
	return null;
}

/**
 * The one rule for an address the app follows as its own: a path of this app that no browser
 * (nor a later decode) reads as another site or a script.
 */
export function isAppPath(value: string): boolean {
	if (!value.startsWith('/') || value.startsWith('//')) return false;
	if (value.includes('\\') || value.replace(WHITE_SPACE_OR_CONTROL, '') !== value) return false;
	if (SCHEME_AFTER_SLASHES.test(value)) return false;
	// A later decode must not turn the path into a link to another site either ("/%2F%2Fevil").
	const forms = decodedForms(value);
	if (!forms) return false;
	for (const form of forms) {
		const visible = form.replace(WHITE_SPACE_OR_CONTROL, '');
		if (TWO_LEADING_SLASHES.test(visible) || SCHEME_AFTER_SLASHES.test(visible)) return false;
	}
	try {
		return new URL(value, PROBE_ORIGIN).origin === PROBE_ORIGIN;
	} catch {
		return false;
	}
}

export interface ReturnToOptions {
	/** Native kinds have no landing page at "/": they start at "/dashboard". */
	native?: boolean;
}

/**
 * The one place that decides where a `returnTo`, `redirectTo` or deep-link path may send the
 * user: only an app-relative path is followed, anything else becomes the start page.
 */
export function safeReturnTo(value: string | null | undefined, options: ReturnToOptions = {}): string {
	const native = options.native ?? isNativePlatform();
	const path = typeof value === 'string' && isAppPath(value) ? value : '/';
	return native && path === '/' ? '/dashboard' : path;
}
