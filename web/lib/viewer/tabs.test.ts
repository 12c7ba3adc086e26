import { describe, expect, it } from 'vitest';
import { closeTab, enterSplit, moveTab, neighbour, openDocument, readViewerState, viewerQuery } from './tabs';

const state = readViewerState(new URLSearchParams('ids=a,b,c,b&activeTab=1'));

describe('viewer tabs', () => {
	it('reads the address, dropping repeated ids and clamping the active tab', () => {
		expect(state).toEqual({
			ids: ['a', 'b', 'c'],
			activeTab: 1,
			viewMode: 'single',
			splitLeft: null,
			splitRight: null
		});
		expect(readViewerState(new URLSearchParams('ids=a&activeTab=9')).activeTab).toBe(0);
		expect(readViewerState(new URLSearchParams('')).ids).toEqual([]);
	});

	it('writes the split view into the address and reads it back', () => {
		const split = enterSplit(state);
		expect(split).toMatchObject({ viewMode: 'split', splitLeft: 'b', splitRight: 'a' });
		expect(readViewerState(new URLSearchParams(viewerQuery(split)))).toEqual(split);
	});

	it('keeps the active document active when tabs move or close', () => {
		expect(moveTab(state, 1, 2)).toMatchObject({ ids: ['a', 'c', 'b'], activeTab: 2 });
		expect(moveTab(state, 0, 2)).toMatchObject({ ids: ['b', 'c', 'a'], activeTab: 0 });
		expect(closeTab(state, 0)).toMatchObject({ ids: ['b', 'c'], activeTab: 0 });
		expect(closeTab(state, 1)).toMatchObject({ ids: ['a', 'c'], activeTab: 1 });
	});

	it('opens a linked document in its own tab or adds one', () => {
		expect(openDocument(state, 'c')).toMatchObject({ ids: ['a', 'b', 'c'], activeTab: 2 });
		expect(openDocument(state, 'd')).toMatchObject({ ids: ['a', 'b', 'c', 'd'], activeTab: 3 });
	});

	it.each([
		[['a', 'b', 'c'], 'c', 1, 'a'],
		[['a', 'b', 'c'], 'a', -1, 'c'],
		[['a'], 'a', 1, null]
	] as const)('in %o the neighbour of %s by %i is %s', (list, id, step, expected) => {
		expect(neighbour(list, id, step)).toBe(expected);
	});
});
