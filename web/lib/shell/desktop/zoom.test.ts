import { describe, expect, it, vi } from 'vitest';
import { WindowZoom, zoomInStep, zoomOutStep } from './zoom';

describe('zoom steps', () => {
	it.each([
		[1, 1.1],
		[1.9, 2],
		[1.95, 2],
		[2, null],
		[2.5, null]
	])('in from %s → %s', (level, expected) => {
		expect(zoomInStep(level)).toBe(expected);
	});

	it.each([
		[1, 0.9],
		[0.6, 0.5],
		[0.5, null],
		[0.3, null]
	])('out from %s → %s', (level, expected) => {
		expect(zoomOutStep(level)).toBe(expected);
	});

	it('keeps one level per window for the menu and the keyboard alike', async () => {
		const apply = vi.fn(async () => undefined);
		const zoom = new WindowZoom(apply);
		for (let i = 0; i < 5; i++) await zoom.zoomIn();
		await zoom.zoomIn();
		expect(apply).toHaveBeenLastCalledWith(1.6);
		for (let i = 0; i < 20; i++) await zoom.zoomIn();
		expect(zoom.level).toBe(2);
		expect(apply).toHaveBeenCalledTimes(10);
		await zoom.reset();
		for (let i = 0; i < 20; i++) await zoom.zoomOut();
		expect(zoom.level).toBe(0.5);
		expect(apply).toHaveBeenLastCalledWith(0.5);
	});
});
