import type { OrganisationSummary, ProjectSummary } from '$lib/api/records';
import { preferFreshLogo } from '../logo';

export interface StoreOrganisation {
	id: string;
	name: string;
	logo: string | null;
	projects: ProjectSummary[];
}

export interface ProjectsState {
	projects: ProjectSummary[];
	organisations: StoreOrganisation[];
}

/**
 * Groups the project list by organisation. Logos come from the incoming lists, except that a
 * freshly uploaded logo already in the store (marked "?t=") is kept over an older address.
 */
export function groupProjects(
	projects: readonly ProjectSummary[],
	headerOrganisations: readonly OrganisationSummary[],
	current: ProjectsState
): ProjectsState {
	const currentProjects = new Map(current.projects.map((project) => [project.projectId, project]));
	const currentOrganisations = new Map(current.organisations.map((organisation) => [organisation.id, organisation]));
	const headerLogos = new Map(headerOrganisations.map((organisation) => [organisation.id, organisation.logo]));

	const merged = projects.map((project) => ({
		...project,
		logo: preferFreshLogo(currentProjects.get(project.projectId)?.logo, project.logo)
	}));
	const organisations = new Map<string, StoreOrganisation>();
	for (const project of merged) {
		let organisation = organisations.get(project.organisationId);
		if (!organisation) {
			organisation = {
				id: project.organisationId,
				name: project.organisationName,
				logo: preferFreshLogo(
					currentOrganisations.get(project.organisationId)?.logo,
					headerLogos.get(project.organisationId)
				),
				projects: []
			};
			organisations.set(project.organisationId, organisation);
		}
		organisation.projects.push(project);
	}
	return { projects: merged, organisations: [...organisations.values()] };
}

/** Replaces only the logos of what the store holds, by the ids in the incoming lists. */
export function replaceLogos(
	current: ProjectsState,
	projects: readonly ProjectSummary[],
	headerOrganisations: readonly OrganisationSummary[]
): ProjectsState {
	const projectLogos = new Map(projects.map((project) => [project.projectId, project.logo]));
	const organisationLogos = new Map(headerOrganisations.map((organisation) => [organisation.id, organisation.logo]));
	const withLogo = (project: ProjectSummary) =>
		projectLogos.has(project.projectId) ? { ...project, logo: projectLogos.get(project.projectId) ?? null } : project;
	return {
		projects: current.projects.map(withLogo),
		organisations: current.organisations.map((organisation) => ({
			...organisation,
			logo: organisationLogos.has(organisation.id)
				? (organisationLogos.get(organisation.id) ?? null)
				: organisation.logo,
			projects: organisation.projects.map(withLogo)
		}))
	};
}
