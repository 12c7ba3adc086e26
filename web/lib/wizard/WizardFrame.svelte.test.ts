import { render, screen } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { createRawSnippet } from 'svelte';
import { describe, expect, it, vi } from 'vitest';
import { ORGANISATION_STEPS, closedSteps } from '$lib/organisations/creation-wizard';
import WizardFrame from './WizardFrame.svelte';

const body = createRawSnippet(() => ({ render: () => '<p>step body</p>' }));

describe('wizard frame', () => {
	it('lets the user go back to earlier steps, but never to the step that made the organisation', async () => {
		const user = userEvent.setup();
		const onselect = vi.fn();
		render(WizardFrame, {
			steps: ORGANISATION_STEPS,
			current: 'tools',
			closed: closedSteps('org-1'),
			label: 'Create Organisation',
			onselect,
			children: body
		});
		expect(screen.getByText('Create Organisation | Step 4 of 5')).toBeTruthy();
		const step = (label: string) => screen.getByRole('button', { name: new RegExp(`^\\d?\\s*${label}`) });
		expect(step('Name').hasAttribute('disabled')).toBe(true);
		expect(step('Complete').hasAttribute('disabled')).toBe(true);
		await user.click(step('Profile'));
		expect(onselect).toHaveBeenCalledWith('profile');
	});
});
