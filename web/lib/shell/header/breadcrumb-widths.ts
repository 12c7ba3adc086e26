const GAP = 16;
const PADDING = 32;
const ELLIPSIS = 72;
const MIN_COLLAPSE = 100;

export type CrumbLayout =
	| { collapsed: false; maxWidth: number }
	/** First crumb, a "..." menu of the middle ones, last crumb; each at most maxWidth. */
	| { collapsed: true; maxWidth: number };

/** How wide each of n crumbs may be in a header measured at `width` px (undefined before measuring). */
export function crumbLayout(width: number | undefined, count: number): CrumbLayout {
	if (width === undefined) return { collapsed: false, maxWidth: 50 };
	const share = (width - (count - 1) * GAP - PADDING) / Math.max(count, 1);
	if (count > 2 && share < MIN_COLLAPSE) {
		return { collapsed: true, maxWidth: Math.max(80, (width - ELLIPSIS - PADDING) / 2) };
	}
	return { collapsed: false, maxWidth: Math.max(50, Math.min(200, share)) };
}
