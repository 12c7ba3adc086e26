import { describe, expect, it } from 'vitest';
import type { ProjectSummary } from '$lib/api/records';
import { groupProjects, replaceLogos, type ProjectsState } from './project-groups';

const project = (projectId: string, organisationId: string, logo: string | null = null): ProjectSummary => ({
	projectId,
	organisationId,
	organisationName: `Org ${organisationId}`,
	name: `Project ${projectId}`,
	logo
});
const empty: ProjectsState = { projects: [], organisations: [] };

describe('groupProjects', () => {
	it('groups by organisation in first-seen order, with logos from the header list', () => {
		const state = groupProjects(
			[project('p1', 'o1'), project('p2', 'o2'), project('p3', 'o1')],
			[{ id: 'o1', name: 'Org o1', logo: 'organisations/o1/a.png' }],
			empty
		);
		expect(state.organisations.map((o) => [o.id, o.name, o.logo, o.projects.map((p) => p.projectId)])).toEqual([
			['o1', 'Org o1', 'organisations/o1/a.png', ['p1', 'p3']],
			['o2', 'Org o2', null, ['p2']]
		]);
	});

	it('keeps freshly uploaded logos through a rebuild that carries the old addresses', () => {
		const fresh = groupProjects(
			[project('p1', 'o1', 'projects/p1/new.png?t=99')],
			[{ id: 'o1', name: 'Org o1', logo: 'organisations/o1/new.png?t=98' }],
			empty
		);
		const rebuilt = groupProjects(
			[project('p1', 'o1', 'projects/p1/old.png')],
			[{ id: 'o1', name: 'Org o1', logo: 'organisations/o1/old.png' }],
			fresh
		);
		expect(rebuilt.projects[0]!.logo).toBe('projects/p1/new.png?t=99');
		expect(rebuilt.organisations[0]!.logo).toBe('organisations/o1/new.png?t=98');
	});
});

describe('replaceLogos', () => {
	it('changes only logos and leaves unknown ids alone', () => {
		const state = groupProjects([project('p1', 'o1', 'a'), project('p2', 'o1', 'b')], [], empty);
		const next = replaceLogos(state, [project('p1', 'oX', 'c')], [{ id: 'o1', name: 'Other', logo: 'd' }]);
		expect(next.projects.map((p) => [p.organisationId, p.logo])).toEqual([
			['o1', 'c'],
			['o1', 'b']
		]);
		expect(next.organisations[0]).toMatchObject({ name: 'Org o1', logo: 'd' });
		expect(next.organisations[0]!.projects[0]!.logo).toBe('c');
	});
});
