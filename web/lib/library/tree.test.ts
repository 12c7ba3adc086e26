import { describe, expect, it } from 'vitest';
import { allowedTargets, ancestorIds, buildTree, isWithin, type TreeFolder } from './tree';

const folders: TreeFolder[] = [
	{ id: 'a', name: 'Safety', path: 'Safety', parentId: null },
	{ id: 'b', name: 'Inductions', path: 'Safety/Inductions', parentId: 'a' },
	{ id: 'c', name: '2026', path: 'Safety/Inductions/2026', parentId: 'b' },
	{ id: 'd', name: 'Contracts', path: 'Contracts', parentId: null },
	{ id: 'e', name: 'Safety 2', path: 'Safety 2', parentId: null }
];

describe('folder tree', () => {
	it('builds siblings in name order', () => {
		const roots = buildTree(folders);
		expect(roots.map((node) => node.name)).toEqual(['Contracts', 'Safety', 'Safety 2']);
		expect(roots[1]?.children[0]?.children[0]?.id).toBe('c');
	});

	it.each([
		['c', ['a', 'b']],
		['b', ['a']],
		['a', []],
		['missing', []]
	])('the ancestors of %s are %j', (id, ancestors) => {
		expect(ancestorIds(id, folders)).toEqual(ancestors);
	});

	it.each([
		['c', 'a', true],
		['a', 'a', true],
		['e', 'a', false],
		['a', 'c', false]
	])('%s within %s: %s', (candidate, folder, within) => {
		expect(isWithin(candidate, folder, folders)).toBe(within);
	});

	it('leaves the moving folders and their descendants out of the targets', () => {
		expect(allowedTargets(folders, ['b'], folders).map((folder) => folder.id)).toEqual(['a', 'd', 'e']);
		expect(allowedTargets(folders, ['a', 'd'], folders).map((folder) => folder.id)).toEqual(['e']);
	});
});
