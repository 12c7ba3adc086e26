import { expect, it } from 'vitest';
import { opensInViewer } from './open-document';

it.each([
	['model.IFC', undefined, true],
	['plan.pdf', { pageCount: 1, isPDF: true }, true],
	['set.pdf', { pageCount: 2, isPDF: true }, false],
	['plan.pdf', null, false],
	['photo.png', { pageCount: null, isPDF: false }, false]
])('%s with %o opens in the viewer: %s', (name, pages, viewer) => {
	expect(opensInViewer(name, pages)).toBe(viewer);
});
