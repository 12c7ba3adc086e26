/**
 * Mark-up geometry. Annotations are stored in normalised page coordinates (0–1 of the page's
 * width and height, so they survive zoom); the layer over a rendered page works in its pixels.
 */

export interface Box {
	x: number;
	y: number;
	width: number;
	height: number;
}

export interface Size {
	width: number;
	height: number;
}

export interface Point {
	x: number;
	y: number;
}

/** Stroke widths and text sizes are given for a page 800 units wide. */
export const REFERENCE_WIDTH = 800;
export const MIN_SHAPE = 0.01;
export const PASTE_OFFSET = 0.02;

export const toLayer = (box: Box, size: Size): Box => ({
	x: box.x * size.width,
	y: box.y * size.height,
	width: box.width * size.width,
	height: box.height * size.height
});

export const toNormalised = (box: Box, size: Size): Box => ({
	x: box.x / size.width,
	y: box.y / size.height,
	width: box.width / size.width,
	height: box.height / size.height
});

/** The same box with a positive width and height (a drag may go left or up). */
export function positive(box: Box): Box {
	return {
		x: Math.min(box.x, box.x + box.width),
		y: Math.min(box.y, box.y + box.height),
		width: Math.abs(box.width),
		height: Math.abs(box.height)
	};
}

/** A drawn shape smaller than 0.01 of the page both ways was a click, not a drawing. */
export const tooSmall = (box: Box): boolean => Math.abs(box.width) < MIN_SHAPE && Math.abs(box.height) < MIN_SHAPE;

export const scaleFor = (displayWidth: number): number => displayWidth / REFERENCE_WIDTH;

export function contains(box: Box, point: Point): boolean {
	const b = positive(box);
	return point.x >= b.x && point.x <= b.x + b.width && point.y >= b.y && point.y <= b.y + b.height;
}

export function intersects(a: Box, b: Box): boolean {
	const p = positive(a);
	const q = positive(b);
	return p.x <= q.x + q.width && q.x <= p.x + p.width && p.y <= q.y + q.height && q.y <= p.y + p.height;
}

/** The topmost item under the point: the latest drawn wins. */
export function topmostAt<T extends { annotationData: Box }>(items: readonly T[], point: Point): T | undefined {
	for (let index = items.length - 1; index >= 0; index--)
		if (contains(items[index]!.annotationData, point)) return items[index];
	return undefined;
}

export type Handle = 'nw' | 'n' | 'ne' | 'e' | 'se' | 's' | 'sw' | 'w';
export const HANDLES: readonly Handle[] = ['nw', 'n', 'ne', 'e', 'se', 's', 'sw', 'w'];

/** Where a handle sits on a box, as fractions of its width and height. */
export function handlePosition(handle: Handle): Point {
	return {
		x: handle.includes('w') ? 0 : handle.includes('e') ? 1 : 0.5,
		y: handle.startsWith('n') ? 0 : handle.startsWith('s') ? 1 : 0.5
	};
}

/** Drags one handle of a box by (dx, dy): the opposite sides stay where they are. */
export function resize(box: Box, handle: Handle, dx: number, dy: number): Box {
	const b = positive(box);
	const out = { ...b };
	if (handle.includes('w')) {
		out.x = b.x + dx;
		out.width = b.width - dx;
	} else if (handle.includes('e')) out.width = b.width + dx;
	if (handle.startsWith('n')) {
		out.y = b.y + dy;
		out.height = b.height - dy;
	} else if (handle.startsWith('s')) out.height = b.height + dy;
	return positive(out);
}

export const moved = (box: Box, dx: number, dy: number): Box => ({ ...box, x: box.x + dx, y: box.y + dy });

/**
 * Where a paste lands: at the pointer when it moved since the last paste, else 0.02 right and
 * down of the previous copy (or of the copied item for the first paste).
 */
export function pastePlace(copied: Box, previous: Box | null, pointer: Point | null): Box {
	if (pointer) return { ...copied, x: pointer.x, y: pointer.y };
	const from = previous ?? copied;
	return moved(from, PASTE_OFFSET, PASTE_OFFSET);
}
