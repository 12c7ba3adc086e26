import type { DashboardOrganisation, DashboardProject, MailStatistics } from '$lib/api/dashboard';

export interface FlatProject {
	organisationId: string;
	organisationName: string;
	project: DashboardProject;
}

export function flattenProjects(organisations: readonly DashboardOrganisation[]): FlatProject[] {
	return organisations.flatMap((organisation) =>
		(organisation.projects ?? []).map((project) => ({
			organisationId: organisation.id,
			organisationName: organisation.name,
			project
		}))
	);
}

export interface OrganisationSection {
	organisationId: string;
	organisationName: string;
	/** All of the organisation's projects, not only those on the page. */
	projectCount: number;
	projects: FlatProject[];
}

/** The page's projects under a heading per organisation, in page order. */
export function sectionsOfPage(page: readonly FlatProject[], all: readonly FlatProject[]): OrganisationSection[] {
	const sections: OrganisationSection[] = [];
	for (const entry of page) {
		let section = sections.find((candidate) => candidate.organisationId === entry.organisationId);
		if (!section) {
			section = {
				organisationId: entry.organisationId,
				organisationName: entry.organisationName,
				projectCount: all.filter((other) => other.organisationId === entry.organisationId).length,
				projects: []
			};
			sections.push(section);
		}
		section.projects.push(entry);
	}
	return sections;
}

export function projectCountText(count: number): string {
	return `${count} ${count === 1 ? 'project' : 'projects'}`;
}

export interface StatisticSegment {
	key: 'overdue' | 'due0to7Days' | 'due7PlusDays';
	label: string;
	count: number;
	/** Share of the bar, 0 to 100. */
	percent: number;
}

/** The stacked bar's parts, or null for "No mail items with response dates". */
export function statisticSegments(statistics: MailStatistics | null | undefined): StatisticSegment[] | null {
	if (!statistics) return null;
	const parts = [
		{ key: 'overdue', label: 'Overdue', count: Number(statistics.overdue) || 0 },
		{ key: 'due0to7Days', label: 'Due 0-7 Days', count: Number(statistics.due0to7Days) || 0 },
		{ key: 'due7PlusDays', label: 'Due 7+ Days', count: Number(statistics.due7PlusDays) || 0 }
	] as const;
	const total = Number(statistics.total) || parts.reduce((sum, part) => sum + part.count, 0);
	if (total <= 0) return null;
	return parts.map((part) => ({ ...part, percent: (100 * part.count) / total }));
}
