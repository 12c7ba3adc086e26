import type { RouteIds } from '../context';

export interface ToolSettingsEntry {
	label: 'User Settings' | 'Project Settings' | 'Organisation Settings';
	href: string;
	enabled: boolean;
}

const TOOLS = [
	{ suffix: '/mail/create', tool: 'mail', page: 'mail-templates' },
	{ suffix: '/documents/register', tool: 'documents', page: 'document-templates' },
	{ suffix: '/procurement/create', tool: 'procurement', page: 'procurement' }
] as const;

/**
 * The "Settings" menu of the three screens that have one, or null elsewhere. The project entry
 * appears only inside a project, the organisation entry only in an organisation context, and
 * each is usable only for the host organisation.
 */
export function toolSettingsMenu(
	pathname: string,
	ids: RouteIds,
	isHostOrganisation: boolean
): ToolSettingsEntry[] | null {
	const tool = TOOLS.find((entry) => pathname.endsWith(entry.suffix));
	if (!tool) return null;
	const entries: ToolSettingsEntry[] = [
		{ label: 'User Settings', href: `/settings/tools/${tool.tool}`, enabled: true }
	];
	const { organisationId, projectId } = ids;
	if (organisationId && projectId) {
		entries.push({
			label: 'Project Settings',
			href: `/${organisationId}/${projectId}/tools/${tool.page}`,
			enabled: isHostOrganisation
		});
	} else if (organisationId) {
		entries.push({
			label: 'Organisation Settings',
			href: `/${organisationId}/tools/${tool.page}`,
			enabled: isHostOrganisation
		});
	}
	return entries;
}
