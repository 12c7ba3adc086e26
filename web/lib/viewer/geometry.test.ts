import { describe, expect, it } from 'vitest';
import { pastePlace, resize, toLayer, toNormalised, tooSmall, topmostAt, type Box, type Handle } from './geometry';

describe('mark-up geometry', () => {
	it.each([
		[
			{ x: 0.5, y: 0.25, width: 0.1, height: -0.2 },
			{ width: 800, height: 1000 },
			{ x: 400, y: 250, width: 80, height: -200 }
		],
		[
			{ x: 0, y: 1, width: 1, height: 0 },
			{ width: 612, height: 792 },
			{ x: 0, y: 792, width: 612, height: 0 }
		]
	])('maps %o onto a %o layer and back', (normal, size, layer) => {
		expect(toLayer(normal, size)).toEqual(layer);
		expect(toNormalised(layer, size)).toEqual(normal);
	});

	it.each([
		[0.005, 0.009, true],
		[-0.009, 0.009, true],
		[0.01, 0, false],
		[0, -0.02, false]
	])('a drag of %f × %f is dropped: %s', (width, height, dropped) => {
		expect(tooSmall({ x: 0.3, y: 0.3, width, height })).toBe(dropped);
	});

	const box: Box = { x: 0.2, y: 0.2, width: 0.4, height: 0.2 };
	it.each<[Handle, Box]>([
		['nw', { x: 0.3, y: 0.25, width: 0.3, height: 0.15 }],
		['se', { x: 0.2, y: 0.2, width: 0.5, height: 0.25 }],
		['e', { x: 0.2, y: 0.2, width: 0.5, height: 0.2 }],
		['n', { x: 0.2, y: 0.25, width: 0.4, height: 0.15 }],
		['sw', { x: 0.3, y: 0.2, width: 0.3, height: 0.25 }]
	])('the %s handle moves only its own sides', (handle, expected) => {
		const out = resize(box, handle, 0.1, 0.05);
		for (const key of ['x', 'y', 'width', 'height'] as const) expect(out[key]).toBeCloseTo(expected[key]);
	});

	it('flips a box dragged past its opposite side instead of making it negative', () => {
		const out = resize(box, 'e', -0.6, 0);
		expect(out.x).toBeCloseTo(0);
		expect(out.width).toBeCloseTo(0.2);
	});

	it('pastes at the pointer, then 0.02 further right and down each time it stays put', () => {
		const copied = { x: 0.1, y: 0.1, width: 0.2, height: 0.1 };
		const first = pastePlace(copied, null, null);
		const second = pastePlace(copied, first, null);
		expect([first.x, first.y, second.x, second.y].map((n) => +n.toFixed(4))).toEqual([0.12, 0.12, 0.14, 0.14]);
		expect(pastePlace(copied, second, { x: 0.5, y: 0.6 })).toEqual({ x: 0.5, y: 0.6, width: 0.2, height: 0.1 });
	});

	it('picks the latest drawn item under the point', () => {
		const items = [
			{ id: 'under', annotationData: { x: 0, y: 0, width: 0.5, height: 0.5 } },
			{ id: 'over', annotationData: { x: 0.4, y: 0.4, width: -0.2, height: -0.2 } }
		];
		expect(topmostAt(items, { x: 0.3, y: 0.3 })?.id).toBe('over');
		expect(topmostAt(items, { x: 0.1, y: 0.1 })?.id).toBe('under');
		expect(topmostAt(items, { x: 0.9, y: 0.9 })).toBeUndefined();
	});
});
