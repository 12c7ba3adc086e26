import type { PermissionMap } from '$lib/api/records';
import type { ContextType } from './context';
import { allows } from '$lib/permissions/keys';
import { hasCategory } from './permissions';

/** Icon names shared by navigation items, breadcrumbs and search categories. */
export type ModuleIcon =
	| 'dashboard'
	| 'directory'
	| 'mail'
	| 'chat'
	| 'documents'
	| 'procurement'
	| 'tenders'
	| 'contracts'
	| 'quality-safety'
	| 'meetings'
	| 'tasks'
	| 'calendar'
	| 'settings'
	| 'tools'
	| 'permissions'
	| 'user-applications'
	| 'profile'
	| 'preferences'
	| 'security';

/** The "+" of a sub-item: a creation page, or the organisation directory's add-person dialog. */
export type SubItemAction = { href: string } | { dialog: 'add-person' };

export interface NavSubItem {
	title: string;
	/** Relative to the context (see contextAddress). */
	href: string;
	action?: SubItemAction;
	badge?: number;
}

export interface NavItem {
	title: string;
	href: string;
	icon: ModuleIcon;
	items?: NavSubItem[];
	badge?: number;
}

export interface NavGroup {
	title: string;
	items: NavItem[];
}

export interface NavigationInput {
	context: ContextType;
	/** projectPermissions in a project, orgPermissions in an organisation, {} elsewhere. */
	permissions: PermissionMap | undefined;
	host: boolean;
	primary: boolean;
	organisationAccess?: unknown;
	pendingApplicationsCount?: number;
	pendingApprovalsCount?: number;
}

type Entry = NavItem & { show: boolean };

function visible(entries: Entry[]): NavItem[] {
	return entries.filter((entry) => entry.show).map(({ show: _show, ...item }) => item);
}

function dashboardGroup(context: ContextType): NavGroup {
	const titles: Partial<Record<ContextType, string>> = {
		root: 'My Dashboard',
		organisation: 'Organisation Dashboard',
		project: 'Project Dashboard'
	};
	const title = titles[context];
	return { title: 'Dashboard', items: title ? [{ title, href: '/dashboard', icon: 'dashboard' }] : [] };
}

function projectGroups(input: NavigationInput): NavGroup[] {
	const p = input.permissions;
	const contractSubItems: NavSubItem[] = [
		{
			title: 'All Contracts',
			href: '/contracts/register',
			...(allows(p, 'create-contracts') ? { action: { href: '/contracts/create' } } : {})
		}
	];
	if (allows(p, 'budget')) contractSubItems.push({ title: 'Budget', href: '/contracts/budget' });
	if (allows(p, 'contract-workflows')) {
		contractSubItems.push({ title: 'Workflows', href: '/contracts/workflows', badge: input.pendingApprovalsCount });
	}
	const tools = visible([
		{
			title: 'Directory',
			href: '/directory',
			icon: 'directory',
			show: hasCategory(p, 'directory'),
			items: [
				{
					title: 'People',
					href: '/directory/people',
					...(allows(p, 'add-people') ? { action: { href: '/directory/people/add' } } : {})
				},
				{ title: 'Organisations', href: '/directory/organisations' },
				{ title: 'Distribution Groups', href: '/directory/distribution-groups' }
			]
		},
		{
			title: 'Mail',
			href: '/mail',
			icon: 'mail',
			show: hasCategory(p, 'mail'),
			items: [
				{ title: 'Inbox', href: '/mail', action: { href: '/mail/create' } },
				{ title: 'Drafts', href: '/mail/drafts' }
			]
		},
		{
			title: 'AI Chat',
			href: '/chat',
			icon: 'chat',
			show: hasCategory(p, 'ai_chat'),
			items: [{ title: 'Conversations', href: '/chat', action: { href: '/chat?new=true' } }]
		},
		{
			title: 'Documents',
			href: '/documents',
			icon: 'documents',
			show: hasCategory(p, 'documents'),
			items: [
				{ title: 'All Documents', href: '/documents/register', action: { href: '/documents/upload' } },
				{ title: 'Temporary Documents', href: '/documents/temp' },
				{ title: 'Workflows', href: '/documents/workflows' },
				{ title: 'Transmittals', href: '/documents/transmittals' }
			]
		},
		{
			title: 'Quality & Safety',
			href: '/quality-safety',
			icon: 'quality-safety',
			show: true,
			items: [{ title: 'Photos', href: '/quality-safety/photos' }]
		},
		{
			title: 'Procurement',
			href: '/procurement',
			icon: 'procurement',
			show: input.host && hasCategory(p, 'procurement'),
			items: [
				{ title: 'All Packages', href: '/procurement', action: { href: '/procurement/create' } },
				{ title: 'Workflows', href: '/procurement/workflows' },
				{ title: 'Actions', href: '/procurement/actions' }
			]
		},
		{
			title: 'Contracts',
			href: '/contracts',
			icon: 'contracts',
			show: hasCategory(p, 'contracts'),
			items: contractSubItems
		}
	]);
	const settings = input.host
		? visible([
				{ title: 'Settings', href: '/settings', icon: 'settings', show: hasCategory(p, 'settings') },
				{ title: 'Tools', href: '/tools', icon: 'tools', show: hasCategory(p, 'tools') },
				{ title: 'Permissions', href: '/permissions', icon: 'permissions', show: hasCategory(p, 'permissions') }
			])
		: [];
	return [
		{ title: 'Project Tools', items: tools },
		{ title: 'Project Settings', items: settings }
	];
}

function organisationGroups(input: NavigationInput): NavGroup[] {
	const p = input.permissions;
	const tools = visible([
		{
			title: 'Directory',
			href: '/directory',
			icon: 'directory',
			show: hasCategory(p, 'directory'),
			items: [
				{
					title: 'People',
					href: '/directory',
					...(allows(p, 'add-org-people') ? { action: { dialog: 'add-person' as const } } : {})
				}
			]
		},
		{
			title: 'Documents',
			href: '/documents',
			icon: 'documents',
			show: hasCategory(p, 'documents'),
			items: [
				{ title: 'All Documents', href: '/documents' },
				// The organisation's document templates live with its tool settings.
				{ title: 'Templates', href: '/tools/document-templates' }
			]
		},
		{
			title: 'Tenders',
			href: '/tenders',
			icon: 'tenders',
			show: Boolean(input.organisationAccess) && hasCategory(p, 'tenders')
		}
	]);
	const settings = input.primary
		? visible([
				{ title: 'Settings', href: '/settings', icon: 'settings', show: hasCategory(p, 'settings') },
				{ title: 'Tools', href: '/tools', icon: 'tools', show: input.host && hasCategory(p, 'tools') },
				{ title: 'Permissions', href: '/permissions', icon: 'permissions', show: hasCategory(p, 'permissions') },
				{
					title: 'User Applications',
					href: '/user-applications',
					icon: 'user-applications',
					show: hasCategory(p, 'user_applications'),
					badge: input.pendingApplicationsCount
				}
			])
		: [];
	return [
		{ title: 'Organisation Tools', items: tools },
		{ title: 'Organisation Settings', items: settings }
	];
}

const SETTINGS_GROUPS: NavGroup[] = [
	{
		title: 'Account',
		items: [
			{ title: 'Profile', href: '/settings/account/profile', icon: 'profile' },
			{ title: 'Preferences', href: '/settings/account/preferences', icon: 'preferences' },
			{ title: 'Security & Access', href: '/settings/account/security', icon: 'security' }
		]
	},
	{ title: 'Settings', items: [{ title: 'Tools', href: '/settings/tools', icon: 'tools' }] }
];

/** The sidebar's groups for a context, in order; groups without items are left out. */
export function navigationGroups(input: NavigationInput): NavGroup[] {
	const groups: NavGroup[] = [dashboardGroup(input.context)];
	if (input.context === 'project') groups.push(...projectGroups(input));
	if (input.context === 'organisation') groups.push(...organisationGroups(input));
	if (input.context === 'settings') groups.push(...SETTINGS_GROUPS);
	return groups.filter((group) => group.items.length > 0);
}

/** A badge is drawn for a defined number other than 0. */
export function showsBadge(badge: number | undefined): badge is number {
	return badge !== undefined && badge !== 0;
}
