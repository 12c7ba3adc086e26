import type { OrganisationSummary, ProjectSummary } from '$lib/api/records';
import { getHeaderData } from '$lib/api/shell';
import { groupProjects, replaceLogos, type ProjectsState, type StoreOrganisation } from './project-groups';

interface HeaderData {
	organisations: OrganisationSummary[];
	projects: ProjectSummary[];
}

/** Null when the service could not be reached, refused, or answered lists the store cannot read. */
async function fetchHeaderData(): Promise<HeaderData | null> {
	const result = await getHeaderData();
	if (!result.ok) return null;
	const organisations = result.answer.organisations ?? [];
	const projects = result.answer.projects ?? [];
	return Array.isArray(organisations) && Array.isArray(projects) ? { organisations, projects } : null;
}

/** The projects and organisations the sidebar shows; screens that rename or re-picture update it. */
class ProjectsStore {
	projects = $state<ProjectSummary[]>([]);
	organisations = $state<StoreOrganisation[]>([]);
	private headerOrganisations: OrganisationSummary[] = [];

	private get state(): ProjectsState {
		return { projects: this.projects, organisations: this.organisations };
	}

	private apply(next: ProjectsState): void {
		this.projects = next.projects;
		this.organisations = next.organisations;
	}

	/** Rebuilds from a project list; header organisations supply the organisation logos. */
	fill(
		projects: readonly ProjectSummary[],
		headerOrganisations: readonly OrganisationSummary[] = this.headerOrganisations
	): void {
		this.headerOrganisations = [...headerOrganisations];
		this.apply(groupProjects(projects, headerOrganisations, this.state));
	}

	updateProject(projectId: string, fields: Partial<ProjectSummary>): void {
		const update = (project: ProjectSummary) => (project.projectId === projectId ? { ...project, ...fields } : project);
		this.apply({
			projects: this.projects.map(update),
			organisations: this.organisations.map((organisation) => ({
				...organisation,
				projects: organisation.projects.map(update)
			}))
		});
	}

	updateOrganisation(id: string, fields: Partial<Omit<StoreOrganisation, 'id' | 'projects'>>): void {
		this.organisations = this.organisations.map((organisation) =>
			organisation.id === id ? { ...organisation, ...fields } : organisation
		);
		if (fields.name !== undefined) {
			const name = fields.name;
			this.projects = this.projects.map((project) =>
				project.organisationId === id ? { ...project, organisationName: name } : project
			);
		}
	}

	async refreshProjects(): Promise<void> {
		const data = await fetchHeaderData();
		if (!data) {
			console.error('[projectsStore] Failed to refresh projects data');
			throw new Error('Failed to refresh projects data');
		}
		this.fill(data.projects, data.organisations);
	}

	async refreshLogos(): Promise<void> {
		const data = await fetchHeaderData();
		if (!data) {
			console.error('[projectsStore] Failed to refresh logos data');
			return;
		}
		this.apply(replaceLogos(this.state, data.projects, data.organisations));
	}
}

export const projectsStore = new ProjectsStore();
export type { StoreOrganisation };
