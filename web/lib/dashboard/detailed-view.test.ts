import { describe, expect, it } from 'vitest';
import { flattenProjects, projectCountText, sectionsOfPage, statisticSegments } from './detailed-view';

describe('detailed view', () => {
	const organisations = [
		{
			id: 'o1',
			name: 'One',
			projects: [
				{ id: 'a', name: 'A' },
				{ id: 'b', name: 'B' }
			]
		},
		{ id: 'o2', name: 'Two', projects: [{ id: 'c', name: 'C' }] }
	];

	it('heads each organisation on the page with its whole project count', () => {
		const all = flattenProjects(organisations);
		const sections = sectionsOfPage(all.slice(1), all);
		expect(
			sections.map((section) => [
				section.organisationName,
				projectCountText(section.projectCount),
				section.projects.length
			])
		).toEqual([
			['One', '2 projects', 1],
			['Two', '1 project', 1]
		]);
	});

	it.each([
		[null, null],
		[{ total: 0, overdue: 0, due0to7Days: 0, due7PlusDays: 0 }, null],
		[{ total: 4, overdue: 1, due0to7Days: 1, due7PlusDays: 2 }, [25, 25, 50]]
	])('statistics %j make bar parts %j', (statistics, percents) => {
		const segments = statisticSegments(statistics);
		expect(segments === null ? null : segments.map((segment) => segment.percent)).toEqual(percents);
	});
});
