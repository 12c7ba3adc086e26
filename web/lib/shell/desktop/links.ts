type Click = Pick<MouseEvent, 'button' | 'ctrlKey' | 'metaKey'>;

/**
 * A Ctrl/Cmd click or middle click on a link to this app opens it in a background tab. `page` is
 * the current address; returns the tab's address (path + query) and title, or null to leave the
 * click alone.
 */
export function backgroundTabLink(
	click: Click,
	link: { href: string; textContent: string | null } | null,
	page: string
): { url: string; title: string } | null {
	if (!link) return null;
	const wanted = click.button === 1 || (click.button === 0 && (click.ctrlKey || click.metaKey));
	if (!wanted) return null;
	let target: URL;
	try {
		target = new URL(link.href, page);
	} catch {
		return null;
	}
	// Compared by scheme and host: the host's own scheme has an opaque origin in URL parsing.
	const own = new URL(page);
	if (target.protocol !== own.protocol || target.host !== own.host) return null;
	return { url: target.pathname + target.search, title: link.textContent?.trim() ?? '' };
}

/** The browser's context menu is kept only where text is edited. */
export function allowsContextMenu(target: Element | null): boolean {
	return target?.closest('input, textarea, [contenteditable="true"]') != null;
}
