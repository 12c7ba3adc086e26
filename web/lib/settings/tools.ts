/** The tool settings landing pages: the template screens of each area, in the order shown. */

export interface ToolCard {
	title: string;
	description: string;
	/** The page under ".../tools/". */
	path: string;
	/** Areas whose template screens are not part of the app yet show as coming, never as links. */
	available: boolean;
	area: string;
}

export const TOOL_CARDS: readonly ToolCard[] = [
	{
		title: 'Mail Settings',
		description: 'Configure mail types, statuses, and responses',
		path: 'mail-templates',
		available: false,
		area: 'Mail'
	},
	{
		title: 'Document Settings',
		description: 'Manage document types, statuses, and disciplines',
		path: 'document-templates',
		available: true,
		area: 'Documents'
	},
	{
		title: 'Contract Settings',
		description: 'Set up contract types and statuses',
		path: 'contract-templates',
		available: false,
		area: 'Contracts'
	},
	{
		title: 'Budget Codes',
		description: 'Configure cost types and budget codes',
		path: 'budget-codes',
		available: false,
		area: 'Contracts'
	},
	{
		title: 'Procurement Settings',
		description: 'Manage procurement statuses and categories',
		path: 'procurement',
		available: false,
		area: 'Procurement'
	}
];

export interface UserToolPage {
	title: string;
	description: string;
	path: string;
}

/** The personal tool settings pages that exist; the others join as their areas land. */
export const USER_TOOL_PAGES: readonly UserToolPage[] = [
	{ title: 'Documents', description: 'Document viewing and editing preferences', path: 'documents' }
];

/** "/settings/tools/mail-templates" → "Mail Templates": the piece after "tools", each word capitalised. */
export function toolCrumb(pathname: string): string | null {
	const piece = pathname.split('/').filter(Boolean)[2];
	if (!piece) return null;
	return piece
		.split('-')
		.map((word) => word.charAt(0).toUpperCase() + word.slice(1))
		.join(' ');
}
