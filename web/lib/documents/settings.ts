/** Document settings: the lists' names in messages, bulk activation and creating the defaults. */
import type { ListEntry, ListKind } from '$lib/api/documents';

export const KINDS: ListKind[] = ['type', 'status', 'discipline'];

export const KIND_PLURAL: Record<ListKind, string> = { type: 'types', status: 'statuses', discipline: 'disciplines' };
export const KIND_TITLE: Record<ListKind, string> = { type: 'Type', status: 'Status', discipline: 'Discipline' };
export const KIND_TITLE_PLURAL: Record<ListKind, string> = {
	type: 'Types',
	status: 'Statuses',
	discipline: 'Disciplines'
};

/** The organisation entries "Activate All" (or "Deactivate All") has to change: one request each. */
export function activationChanges(entries: ListEntry[], activate: boolean): ListEntry[] {
	return entries.filter((entry) => Boolean(entry.isActive) !== activate);
}

export type DefaultsOutcome = { ok: true; message: string } | { ok: false; failed: ListKind[]; message: string };

/**
 * Creating a project's default settings sends one request per list. It succeeded only when every
 * list did; otherwise the message names the lists that failed, and a retry sends only those.
 */
export async function createDefaultLists(
	kinds: ListKind[],
	create: (kind: ListKind) => Promise<{ ok: boolean }>
): Promise<DefaultsOutcome> {
	const results = await Promise.all(kinds.map(async (kind) => ({ kind, ok: (await create(kind)).ok })));
	const failed = results.filter((result) => !result.ok).map((result) => result.kind);
	if (failed.length === 0) return { ok: true, message: 'Document settings created for this project' };
	const names = failed.map((kind) => `document ${KIND_PLURAL[kind]}`);
	const listed = names.length > 1 ? `${names.slice(0, -1).join(', ')} and ${names.at(-1)}` : names[0];
	return { ok: false, failed, message: `Failed to create ${listed}` };
}

export type SettingsScope = 'organisation' | 'project';

/** The texts of one list's section on the organisation or the project settings page. */
export function sectionTexts(kind: ListKind, scope: SettingsScope) {
	const title = KIND_TITLE[kind];
	const titles = KIND_TITLE_PLURAL[kind];
	const plural = KIND_PLURAL[kind];
	const organisation = scope === 'organisation';
	const projectStatus = !organisation && kind === 'status';
	const organisationText: Record<ListKind, string> = {
		type: 'Create document types to categorise documents across all projects.',
		status: 'Create document statuses to track the status of documents across all projects.',
		discipline: 'Create document disciplines to categorize documents across all projects.'
	};
	return {
		heading: organisation ? `Document ${titles}` : `Project-specific Document ${titles}`,
		description: organisation
			? `Configure organisation-wide document ${plural}.`
			: `Create document ${plural} specific to this project.`,
		intro: organisation ? organisationText[kind] : '',
		empty: organisation ? `No Document ${titles} found` : `No Project Document ${titles} found`,
		addButton: `Add Custom ${title}`,
		addTitle: `Add Document ${title}`,
		addDescription: projectStatus
			? 'Add a new document status for this project.'
			: `Create a new document ${kind} template for ${organisation ? 'your organisation' : 'this project'}`,
		addConfirm: projectStatus ? 'Add' : `Add ${title}`,
		editTitle: `Edit Document ${title}`,
		editDescription: projectStatus ? 'Update this document status.' : `Make changes to the document ${kind}`,
		editConfirm: projectStatus ? 'Save' : 'Save Changes',
		deleteTitle: `Delete Document ${title}`,
		deleteText: `Are you sure you want to delete this document ${kind}? This action cannot be undone.`,
		deleteConfirm: `Delete ${title}`,
		namePlaceholder: `${title} name`,
		added: `Document ${kind} added successfully`,
		updated: `Document ${kind} updated successfully`,
		deleted: `Document ${kind} deleted successfully`,
		defaultsCreated: `Default document ${plural} created successfully`,
		addFailed: `Failed to add document ${kind}`,
		updateFailed: `Failed to update document ${kind}`,
		deleteFailed: `Failed to delete document ${kind}`,
		defaultsFailed: `Failed to create default document ${plural}`
	};
}
