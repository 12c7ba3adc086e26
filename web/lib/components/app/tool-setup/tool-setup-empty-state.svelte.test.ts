import { render, screen } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import ToolSetupEmptyState from './tool-setup-empty-state.svelte';

const base = {
	organisationId: 'org',
	projectId: 'proj',
	toolName: 'Documents',
	description: 'Before you can upload documents, you need to set up document types and statuses.',
	settingsPath: 'document-templates',
	helpUrl: 'https://help.example/documents',
	helpLabel: 'Learn about document settings',
	icon: 'document' as const
};

describe('tool set-up empty state', () => {
	it('without organisation templates offers only Create Defaults and Go to Settings', async () => {
		const onCreateDefaults = vi.fn();
		render(ToolSetupEmptyState, { ...base, hasOrgTemplates: false, onActivate: vi.fn(), onCreateDefaults });
		expect(screen.getByRole('heading', { name: 'Documents Settings Required' })).toBeTruthy();
		expect(screen.getByText(base.description)).toBeTruthy();
		expect(screen.getAllByRole('button').map((button) => button.textContent?.trim())).toEqual(['Create Defaults']);
		expect(screen.getByRole('link', { name: 'Go to Settings' }).getAttribute('href')).toBe(
			'/org/proj/tools/document-templates'
		);
		expect(screen.queryByRole('button', { name: 'Activate for Project' })).toBeNull();

		await userEvent.click(screen.getByRole('button', { name: 'Create Defaults' }));
		expect(await screen.findByText('Create Default Documents Settings')).toBeTruthy();
		expect(screen.getByText('(e.g., Drawing, Specification, Report)')).toBeTruthy();
		await userEvent.click(screen.getByRole('button', { name: 'Create Settings' }));
		expect(onCreateDefaults).toHaveBeenCalledOnce();
	});

	it('with organisation templates offers activation first', async () => {
		const onActivate = vi.fn();
		render(ToolSetupEmptyState, { ...base, hasOrgTemplates: true, onActivate, onCreateDefaults: vi.fn() });
		expect(
			screen.getByText(
				'Your organisation already has documents settings configured. Activate them for this project, or create new defaults.'
			)
		).toBeTruthy();
		expect(screen.getByRole('button', { name: 'Create New Defaults' })).toBeTruthy();
		await userEvent.click(screen.getByRole('button', { name: 'Activate for Project' }));
		await userEvent.click(await screen.findByRole('button', { name: 'Activate' }));
		expect(onActivate).toHaveBeenCalledOnce();
	});
});
