/** What the tool set-up panel says for each tool; the panel itself is `tool-setup-empty-state.svelte`. */

export type SetupToolName = 'Mail' | 'Documents' | 'Contracts' | 'Procurement';
export type SetupIcon = 'mail' | 'document' | 'contract' | 'procurement' | 'settings';

export interface SetupItem {
	label: string;
	examples: string[];
}

const ITEMS: Record<string, SetupItem[]> = {
	Mail: [
		{ label: 'Mail types', examples: ['RFI', 'Instruction', 'Notice'] },
		{ label: 'Mail statuses', examples: ['Open', 'Closed', 'For Review'] },
		{ label: 'Mail responses', examples: ['Approved', 'Rejected'] }
	],
	Documents: [
		{ label: 'Document types', examples: ['Drawing', 'Specification', 'Report'] },
		{ label: 'Document statuses', examples: ['For Review', 'Approved'] },
		{ label: 'Document disciplines', examples: ['Architecture', 'Structural'] }
	],
	Contracts: [
		{ label: 'Contract types', examples: ['Subcontract', 'Supply', 'Consultancy'] },
		{ label: 'Contract statuses', examples: ['Draft', 'Active', 'Complete'] }
	],
	Procurement: [
		{ label: 'Procurement statuses', examples: ['Draft', 'Tendering', 'Awarded'] },
		{ label: 'Procurement categories', examples: ['Trade', 'Supply', 'Services'] }
	]
};

/** The settings a tool's panel lists in its confirmations. */
export function setupItems(toolName: string): SetupItem[] {
	return ITEMS[toolName] ?? [{ label: 'Settings', examples: [] }];
}

/** The tool's settings page under the project's tools, or the organisation's without a project. */
export function settingsHref(organisationId: string, projectId: string | undefined, settingsPath: string): string {
	return projectId
		? `/${organisationId}/${projectId}/tools/${settingsPath}`
		: `/${organisationId}/tools/${settingsPath}`;
}

export function setupText(toolName: string, hasOrgTemplates: boolean, description: string): string {
	return hasOrgTemplates
		? `Your organisation already has ${toolName.toLowerCase()} settings configured. Activate them for this project, or create new defaults.`
		: description;
}
