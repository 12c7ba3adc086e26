import { afterEach, describe, expect, it, vi } from 'vitest';
import { projectsStore } from './projects.svelte';

const headerData = {
	organisations: [{ id: 'o1', name: 'Acme', logo: 'organisations/o1/a.png' }],
	projects: [{ projectId: 'p1', organisationId: 'o1', organisationName: 'Acme', name: 'Tower', logo: null }]
};

describe('projectsStore', () => {
	afterEach(() => vi.unstubAllGlobals());

	it('refreshes from header data and follows renames at once', async () => {
		vi.stubGlobal(
			'fetch',
			vi.fn(async () => new Response(JSON.stringify(headerData)))
		);
		await projectsStore.refreshProjects();
		expect(fetch).toHaveBeenCalledWith('/api/projects/info/header-data', expect.anything());
		projectsStore.updateProject('p1', { name: 'Tower B' });
		projectsStore.updateOrganisation('o1', { name: 'Acme Ltd' });
		expect(projectsStore.organisations[0]).toMatchObject({ name: 'Acme Ltd', logo: 'organisations/o1/a.png' });
		expect(projectsStore.organisations[0]!.projects[0]!.name).toBe('Tower B');
		expect(projectsStore.projects[0]).toMatchObject({ name: 'Tower B', organisationName: 'Acme Ltd' });
	});

	it.each([
		['a refusal', async () => new Response('{}', { status: 500 })],
		['a network error', async () => Promise.reject(new TypeError('Failed to fetch'))],
		['an answer without lists', async () => new Response(JSON.stringify({ organisations: 5, projects: 'x' }))]
	])('rethrows a failed project refresh but only logs a failed logo refresh on %s', async (_name, answer) => {
		vi.stubGlobal('fetch', vi.fn(answer));
		const log = vi.spyOn(console, 'error').mockImplementation(() => undefined);
		vi.spyOn(console, 'warn').mockImplementation(() => undefined);
		await expect(projectsStore.refreshProjects()).rejects.toThrow('Failed to refresh projects data');
		await expect(projectsStore.refreshLogos()).resolves.toBeUndefined();
		expect(log.mock.calls.map((call) => call[0])).toEqual([
			'[projectsStore] Failed to refresh projects data',
			'[projectsStore] Failed to refresh logos data'
		]);
		log.mockRestore();
	});
});
