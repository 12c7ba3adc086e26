/**
 * Which permission key enables which control. A screen asks `allows(map, control)` with the
 * project (or organisation) permission map of its layout: an absent map allows everything, an
 * empty one nothing.
 */
import type { PermissionMap } from '$lib/api/records';
import { hasKey } from '$lib/shell/permissions';

export const KEY_TABLE = {
	/** "Add Existing People", "Create Account" and the sidebar's People "+". */
	'add-people': { category: 'directory', key: 'can_add_people' },
	/** The row "Remove" and the bulk removal of the people table. */
	'remove-people': { category: 'directory', key: 'can_remove_people' },
	'upload-documents': { category: 'documents', key: 'can_upload_documents' },
	'send-mail': { category: 'mail', key: 'can_send_mail' },
	/** Creating contracts and the contracts "+" in navigation. */
	'create-contracts': { category: 'contracts', key: 'can_create_contracts' },
	'edit-contracts': { category: 'contracts', key: 'can_edit_contracts' },
	'delete-contracts': { category: 'contracts', key: 'can_delete_contracts' },
	/** The Budget page and its navigation entry. */
	budget: { category: 'contracts', key: 'can_manage_budget' },
	/** The contract Workflows page and its navigation entry. */
	'contract-workflows': { category: 'contracts', key: 'can_approve_progress_claims' },
	'create-procurement': { category: 'procurement', key: 'can_create_procurement' },
	'edit-procurement': { category: 'procurement', key: 'can_edit_procurement' },
	/** The organisation directory's "Add Existing Person", "Create Account" and the sidebar's People "+". */
	'add-org-people': { category: 'directory', key: 'can_add_org_people' },
	/** The organisation directory's row "Remove" and bulk removal. */
	'remove-org-people': { category: 'directory', key: 'can_remove_org_people' },
	/** Distribution groups: creating, editing, deleting and changing members (the project's add-people key). */
	'manage-groups': { category: 'directory', key: 'can_add_people' }
} as const satisfies Record<string, { category: string; key: string }>;

export type GatedControl = keyof typeof KEY_TABLE;

export function allows(map: PermissionMap | null | undefined, control: GatedControl): boolean {
	const { category, key } = KEY_TABLE[control];
	return hasKey(map, category, key);
}
