import { describe, expect, it } from 'vitest';
import type { MatrixRow, PermissionTemplate } from '$lib/api/permissions';
import {
	cardDescription,
	categoryLabel,
	grantedPercentage,
	isOwnerTemplate,
	previewGroups,
	savedMatrix,
	toggleAll
} from './templates';

const template = (fields: Partial<PermissionTemplate>): PermissionTemplate => ({ id: 't', name: 'T', ...fields });

function matrix(granted: number, total: number): MatrixRow[] {
	return Array.from({ length: total }, (_, index) => ({
		id: `key_${index}`,
		name: `Key ${index}`,
		templates: [{ templateId: 't', templateName: 'T', value: index < granted }]
	}));
}

describe('the owner template', () => {
	it.each([
		[{ name: 'Project Owner', isOwner: true }, true],
		[{ name: "Owner's Representative", isOwner: false }, false],
		[{ name: 'Owner Liaison' }, false],
		[{ name: 'Principal', isOwner: true }, true]
	])('%j is the owner template: %s', (fields, owner) => {
		expect(isOwnerTemplate(template(fields))).toBe(owner);
	});

	it.each([
		[{ isOwner: true, isBaseTemplate: true, description: 'x' }, true, 'Full access over every module'],
		[{ name: "Owner's Representative", description: 'Client side' }, true, 'Client side'],
		[{ isBaseTemplate: true, description: 'x' }, true, 'Organisation-level template (read-only)'],
		[{ isBaseTemplate: true, description: 'Editable here' }, false, 'Editable here'],
		[{ description: '  ' }, true, 'No description']
	])('%j in a project (%s) is described as %j', (fields, inProject, text) => {
		expect(cardDescription(template(fields), inProject)).toBe(text);
	});
});

describe('the percentage of permissions enabled', () => {
	it.each([
		[3, 7, 43],
		[0, 5, 0],
		[5, 5, 100],
		[1, 3, 33],
		[0, 0, 0]
	])('%i of %i rows is %i%%', (granted, total, percent) => {
		expect(grantedPercentage(matrix(granted, total), 't')).toBe(percent);
	});

	it('counts only the named template', () => {
		expect(grantedPercentage(matrix(3, 4), 'other')).toBe(0);
	});
});

describe('categories', () => {
	it.each([
		['ai_chat', 'editor', 'Ai chat'],
		['ai_chat', 'view', 'Ai Chat'],
		['user_applications', 'view', 'User Applications'],
		[null, 'editor', 'General'],
		[undefined, 'view', 'Other']
	] as const)('%s in the %s reads %j', (category, style, label) => {
		expect(categoryLabel(category, style)).toBe(label);
	});

	it('groups a preview by category name with the enabled counts', () => {
		const entry = (id: string, category: string | null, value: boolean) => ({
			permissionId: id,
			value,
			permission: { id, name: id, description: `${id} text`, category }
		});
		const groups = previewGroups([
			entry('b', 'mail', true),
			entry('a', 'directory', false),
			entry('c', 'directory', true),
			entry('d', null, false)
		]);
		expect(groups.map((group) => [group.label, group.enabled, group.items.length])).toEqual([
			['Directory', 1, 2],
			['Mail', 1, 1],
			['Other', 0, 1]
		]);
		expect(groups[0]!.items[0]).toEqual({ label: 'a text', granted: false });
	});
});

describe('editing', () => {
	it('Toggle All grants all of a partly granted category, then removes all', () => {
		const once = toggleAll(new Set(['a', 'x']), ['a', 'b', 'c']);
		expect([...once].sort()).toEqual(['a', 'b', 'c', 'x']);
		expect([...toggleAll(once, ['a', 'b', 'c'])]).toEqual(['x']);
	});

	it('a save rewrites the saved template column and appends a new one', () => {
		const rows = savedMatrix(matrix(2, 3), { id: 't', name: 'Renamed' }, new Set(['key_2']));
		expect(rows.map((row) => row.templates[0]!.value)).toEqual([false, false, true]);
		expect(rows[0]!.templates[0]!.templateName).toBe('Renamed');
		const added = savedMatrix(rows, { id: 'n', name: 'New' }, new Set(['key_0']));
		expect(added.map((row) => row.templates.map((cell) => cell.value))).toEqual([
			[false, true],
			[false, false],
			[true, false]
		]);
		expect(added[0]!.templates[1]!.isBaseTemplate).toBe(false);
	});
});
