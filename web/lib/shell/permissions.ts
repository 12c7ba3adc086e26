import type { PermissionMap } from '$lib/api/records';
import type { ContextType } from './context';

/**
 * An absent map means the service sent no permission data and nothing is hidden; an empty map
 * means the user holds no permission at all.
 */
export function hasCategory(map: PermissionMap | null | undefined, category: string): boolean {
	if (!map) return true;
	return (map[category]?.length ?? 0) > 0;
}

export function hasKey(map: PermissionMap | null | undefined, category: string, key: string): boolean {
	if (!map) return true;
	return map[category]?.includes(key) ?? false;
}

/** The map that gates a context's navigation. */
export function contextPermissions(
	context: ContextType,
	layout: { projectPermissions?: PermissionMap; orgPermissions?: PermissionMap }
): PermissionMap | undefined {
	if (context === 'project') return layout.projectPermissions;
	if (context === 'organisation') return layout.orgPermissions;
	return {};
}

export function isHost(layout: { isHostAccountType?: boolean; isHostOrganisation?: boolean }): boolean {
	return layout.isHostAccountType ?? layout.isHostOrganisation ?? true;
}

export interface PrimaryInput {
	context: ContextType;
	isUsersPrimaryOrganisation?: boolean;
	userOrganisationId?: string | null;
	routeOrganisationId?: string;
}

export function isPrimary(input: PrimaryInput): boolean {
	if (input.isUsersPrimaryOrganisation !== undefined) return input.isUsersPrimaryOrganisation;
	if (input.context !== 'organisation' && input.context !== 'project') return true;
	if (!input.userOrganisationId || !input.routeOrganisationId) return true;
	return input.userOrganisationId === input.routeOrganisationId;
}
