import { describe, expect, it } from 'vitest';
import { createdProject } from '$lib/api/projects';
import { PROJECT_NAME_TOO_LONG, PROJECT_NAME_TOO_SHORT, detailsPatch, projectNameError } from './project-form';
import { activatesTemplates, nextProjectStep, previousProjectStep } from './creation-wizard';

describe('project creation', () => {
	it.each([
		['P', PROJECT_NAME_TOO_SHORT],
		['  P  ', PROJECT_NAME_TOO_SHORT],
		['Pi', null],
		['x'.repeat(50), null],
		['x'.repeat(51), PROJECT_NAME_TOO_LONG],
		// Counted in characters, not in bytes or UTF-16 units.
		['é'.repeat(50), null],
		['東京'.repeat(25), null],
		['🏗'.repeat(50), null],
		['🏗'.repeat(51), PROJECT_NAME_TOO_LONG],
		['🏗', PROJECT_NAME_TOO_SHORT]
	])('name %j gives %j', (name, error) => {
		expect(projectNameError(name)).toBe(error);
	});

	it.each([
		[{ projectCode: '', description: ' ', projectStartDate: '', projectEndDate: '' }, null],
		[
			{ projectCode: ' PRJ-1 ', description: '', projectStartDate: '2026-01-05', projectEndDate: '' },
			{ projectCode: 'PRJ-1', projectStartDate: '2026-01-05' }
		]
	])('details %j send %j', (details, patch) => {
		expect(detailsPatch(details)).toEqual(patch);
	});

	it('needs both ids from the create answer', () => {
		expect(createdProject({ projectId: 'p', organisationId: 'o' })).toEqual({ projectId: 'p', organisationId: 'o' });
		expect(createdProject({ projectId: 'p' })).toBeNull();
		expect(createdProject({ projectId: '', organisationId: 'o' })).toBeNull();
	});

	it('never goes back to Name once the project exists, and activates templates once', () => {
		expect(nextProjectStep('name')).toBe('details');
		expect(nextProjectStep('complete')).toBe('complete');
		expect(previousProjectStep('details', 'p1')).toBeNull();
		expect(previousProjectStep('details', null)).toBe('name');
		expect(previousProjectStep('tools', 'p1')).toBe('details');
		expect(activatesTemplates('activate', false)).toBe(true);
		expect(activatesTemplates('activate', true)).toBe(false);
		expect(activatesTemplates('skip', false)).toBe(false);
	});
});
