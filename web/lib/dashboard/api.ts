import { sendAction } from '$lib/api/action-request';
import { request } from '$lib/platform/request';
import type { CardPlacement, CustomLink, DashboardViewMode, WeatherAnswer } from './records';

const project = (projectId: string) => `/api/projects/${encodeURIComponent(projectId)}`;

export function saveViewMode(dashboardViewMode: DashboardViewMode) {
	return sendAction('/api/settings/dashboard/preferences', { body: { dashboardViewMode }, fallback: 'Failed to change view mode. Please try again.' });
}

export function dismissProfileCard() {
	return sendAction('/api/settings/dashboard/preferences', { body: { dismissedProfileCard: 1 }, fallback: 'Failed to dismiss card. Please try again.' });
}

export function dismissOrganisationSetup(organisationId: string) {
	return sendAction(`/api/organisation/${encodeURIComponent(organisationId)}/dismiss-setup`, { body: { dismissedSetupWidget: 1 }, fallback: 'Failed to dismiss. Please try again.' });
}

export function dismissProjectSetup(projectId: string) {
	return sendAction(`${project(projectId)}/dismiss-setup`, { body: { dismissedSetupWidget: 1 }, fallback: 'Failed to dismiss. Please try again.' });
}

export function saveLinks(projectId: string, customLinks: CustomLink[]) {
	return sendAction(`${project(projectId)}/dashboard/links`, { body: { customLinks }, fallback: 'Failed to save links' });
}

export function saveMessage(projectId: string, content: string) {
	return sendAction(`${project(projectId)}/dashboard/message`, { body: { content }, fallback: 'Failed to update message' });
}

export function saveLayout(projectId: string, layout: CardPlacement[]) {
	return sendAction(`${project(projectId)}/dashboard/layout`, { body: { layout }, fallback: 'Failed to update layout' });
}

export function saveTeamVisibility(projectId: string, visibleTeamMembers: string[]) {
	return sendAction(`${project(projectId)}/dashboard/team`, { body: { visibleTeamMembers }, fallback: 'Failed to update team visibility' });
}

/** Null when the forecast could not be loaded. */
export async function loadWeather(projectId: string): Promise<WeatherAnswer | null> {
	try {
		const response = await request(`/api/weather/${encodeURIComponent(projectId)}`, { headers: { Accept: 'application/json' } });
		if (!response.ok) return null;
		return (await response.json()) as WeatherAnswer;
	} catch (error) {
		console.warn('[Dashboard] Weather failed', error);
		return null;
	}
}
