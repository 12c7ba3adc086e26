/** Permission templates as the permission pages, the editor and the previews show them. */
import type {
	MatrixRow,
	Permission,
	PermissionTemplate,
	TemplatePermission,
	TemplateFields
} from '$lib/api/permissions';

export const TEMPLATE_ICONS = [
	'Shield',
	'Users',
	'Crown',
	'Star',
	'Lock',
	'UserCheck',
	'UserCog',
	'UserPlus',
	'Settings',
	'Key',
	'FileCheck',
	'Briefcase',
	'Hammer',
	'HardHat',
	'ClipboardCheck',
	'Eye',
	'Pencil'
] as const;

export type TemplateIcon = (typeof TEMPLATE_ICONS)[number];

export function templateIcon(icon: string | null | undefined): TemplateIcon {
	return TEMPLATE_ICONS.find((name) => name === icon) ?? 'Users';
}

/** The owner template is the one the service flags, whatever it is called. */
export const isOwnerTemplate = (template: Pick<PermissionTemplate, 'isOwner'>): boolean => template.isOwner === true;

/** A base template inside a project: kept by the organisation, shown read-only here. */
export const isReadOnlyBase = (template: PermissionTemplate, inProject: boolean): boolean =>
	inProject && template.isBaseTemplate === true;

export function cardDescription(template: PermissionTemplate, inProject: boolean): string {
	if (isOwnerTemplate(template)) return 'Full access over every module';
	if (isReadOnlyBase(template, inProject)) return 'Organisation-level template (read-only)';
	return template.description?.trim() || 'No description';
}

/** Percentage of the rows the template grants, rounded; 0 without rows. */
export function grantedPercentage(rows: readonly MatrixRow[], templateId: string): number {
	if (rows.length === 0) return 0;
	const granted = rows.filter((row) =>
		row.templates.some((cell) => cell.templateId === templateId && cell.value)
	).length;
	return Math.round((100 * granted) / rows.length);
}

export type LabelStyle = 'editor' | 'view';

/** A category's label: its key split at "_", words capitalised (only the first in the editor). */
export function categoryLabel(category: string | null | undefined, style: LabelStyle): string {
	if (!category) return style === 'editor' ? 'General' : 'Other';
	const words = category.split('_').filter(Boolean);
	const capital = (word: string) => word.charAt(0).toUpperCase() + word.slice(1);
	return style === 'editor' ? capital(words.join(' ')) : words.map(capital).join(' ');
}

export interface PermissionGroup<T> {
	label: string;
	items: T[];
}

/** Permissions grouped by category in the catalogue's order, for the editor. */
export function editorGroups(permissions: readonly Permission[]): PermissionGroup<Permission>[] {
	const groups = new Map<string, Permission[]>();
	for (const permission of permissions) {
		const label = categoryLabel(permission.category, 'editor');
		groups.set(label, [...(groups.get(label) ?? []), permission]);
	}
	return [...groups].map(([label, items]) => ({ label, items }));
}

export interface PreviewGroup extends PermissionGroup<{ label: string; granted: boolean }> {
	enabled: number;
}

/** A template's permissions for the read-only views: by category, categories by name. */
export function previewGroups(permissions: readonly TemplatePermission[]): PreviewGroup[] {
	const groups = new Map<string, TemplatePermission[]>();
	for (const entry of permissions) {
		const key = entry.permission?.category || '';
		groups.set(key, [...(groups.get(key) ?? []), entry]);
	}
	return [...groups]
		.map(([category, entries]) => ({
			label: categoryLabel(category, 'view'),
			enabled: entries.filter((entry) => entry.value).length,
			items: entries.map((entry) => ({
				label: entry.permission?.description || entry.permission?.name || entry.permissionId,
				granted: entry.value
			}))
		}))
		.sort((a, b) => a.label.localeCompare(b.label));
}

/** "Toggle All": with every one granted all are removed, otherwise all are granted. */
export function toggleAll(selected: ReadonlySet<string>, ids: readonly string[]): Set<string> {
	const next = new Set(selected);
	const all = ids.every((id) => next.has(id));
	for (const id of ids) {
		if (all) next.delete(id);
		else next.add(id);
	}
	return next;
}

/** What a save sends: the granted permissions only. */
export function templateFields(
	fields: { name: string; description: string; icon: string },
	selected: ReadonlySet<string>
): TemplateFields {
	return {
		name: fields.name.trim(),
		description: fields.description.trim(),
		icon: fields.icon,
		permissions: [...selected].map((id) => ({ id, value: true as const }))
	};
}

/** The matrix after a save: the saved template's cells follow the selection; a new one is appended. */
export function savedMatrix(
	rows: readonly MatrixRow[],
	template: { id: string; name: string },
	selected: ReadonlySet<string>
): MatrixRow[] {
	return rows.map((row) => {
		const value = selected.has(row.id);
		const present = row.templates.some((cell) => cell.templateId === template.id);
		const templates = present
			? row.templates.map((cell) =>
					cell.templateId === template.id ? { ...cell, templateName: template.name, value } : cell
				)
			: [...row.templates, { templateId: template.id, templateName: template.name, value, isBaseTemplate: false }];
		return { ...row, templates };
	});
}

/** The ids a template grants, read from the matrix. */
export function grantedIds(rows: readonly MatrixRow[], templateId: string): Set<string> {
	return new Set(
		rows
			.filter((row) => row.templates.some((cell) => cell.templateId === templateId && cell.value))
			.map((row) => row.id)
	);
}
