/** Which part of the workspace a page belongs to; decides the sidebar's navigation. */
export type ContextType = 'root' | 'organisation' | 'project' | 'settings' | 'profile';

/** The route ids a page is under; absent when the route has none. */
export interface RouteIds {
	organisationId?: string;
	projectId?: string;
}

export function contextType(pathname: string, ids: RouteIds): ContextType {
	if (pathname.startsWith('/settings')) return 'settings';
	if (pathname.startsWith('/profile')) return 'profile';
	if (pathname.startsWith('/dashboard') || pathname.startsWith('/reports')) return 'root';
	if (ids.projectId) return 'project';
	if (ids.organisationId) return 'organisation';
	return 'root';
}

/** "/{organisationId}/{projectId}" in a project, "/{organisationId}" in an organisation, else "". */
export function contextPrefix(context: ContextType, ids: RouteIds): string {
	if (context === 'project' && ids.organisationId && ids.projectId) return `/${ids.organisationId}/${ids.projectId}`;
	if (context === 'organisation' && ids.organisationId) return `/${ids.organisationId}`;
	return '';
}

/** Navigation and search addresses are relative to the context; "/profile…" ones are absolute. */
export function contextAddress(address: string, context: ContextType, ids: RouteIds): string {
	if (address.startsWith('/profile')) return address;
	return contextPrefix(context, ids) + address;
}
