import { loadTemplatePermissions, type TemplatePermission } from '$lib/api/permissions';

/** A template's permissions, loaded again whenever a different template is named; null clears them. */
export class TemplatePermissions {
	list = $state<TemplatePermission[] | null>(null);
	error = $state<string | null>(null);
	loading = $state(false);
	#shown: string | null = null;

	async show(templateId: string | null): Promise<void> {
		if (templateId === this.#shown) return;
		this.#shown = templateId;
		this.list = null;
		this.error = null;
		if (!templateId) return;
		this.loading = true;
		const result = await loadTemplatePermissions(templateId);
		if (this.#shown !== templateId) return;
		this.loading = false;
		if (result.ok) this.list = result.answer.templatePermissions ?? [];
		else this.error = result.message;
	}
}
