import type { RouteIds } from '../context';
import type { ModuleIcon } from '../navigation';

/** A breadcrumb as a screen gives it. */
export interface BreadcrumbItem {
	label: string;
	href?: string;
	icon?: ModuleIcon;
}

/** One choice of a crumb's organisation or project switcher. */
export interface SwitcherEntry {
	id: string;
	name: string;
	href: string;
}

export interface Crumb extends BreadcrumbItem {
	switcher?: 'organisation' | 'project';
}

const CRUMB_ICONS = new Set<ModuleIcon>([
	'dashboard',
	'directory',
	'mail',
	'chat',
	'documents',
	'procurement',
	'tenders',
	'contracts',
	'quality-safety',
	'meetings',
	'tasks',
	'calendar',
	'settings',
	'tools',
	'permissions',
	'user-applications'
]);

/** The icon of an address: its module, the piece after the organisation and project ids. */
export function crumbIcon(href: string | undefined, ids: RouteIds): ModuleIcon | undefined {
	if (!href) return undefined;
	const pieces = (href.split(/[?#]/, 1)[0] ?? '').split('/').filter((piece) => piece !== '');
	let index = 0;
	if (ids.organisationId && pieces[index] === ids.organisationId) index++;
	if (ids.projectId && pieces[index] === ids.projectId) index++;
	const piece = pieces[index] as ModuleIcon | undefined;
	return piece && CRUMB_ICONS.has(piece) ? piece : undefined;
}

export interface CrumbNames {
	organisationName?: string;
	projectName?: string;
}

/** The screen's crumbs behind the organisation and project crumbs the route calls for. */
export function headerCrumbs(items: readonly BreadcrumbItem[], ids: RouteIds, names: CrumbNames): Crumb[] {
	const crumbs: Crumb[] = [];
	if (ids.organisationId && names.organisationName) {
		crumbs.push({ label: names.organisationName, href: `/${ids.organisationId}`, switcher: 'organisation' });
	}
	if (ids.organisationId && ids.projectId && names.projectName) {
		crumbs.push({ label: names.projectName, href: `/${ids.organisationId}/${ids.projectId}`, switcher: 'project' });
	}
	return [...crumbs, ...items];
}
