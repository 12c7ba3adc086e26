import { fireEvent, render } from '@testing-library/svelte';
import { describe, expect, it } from 'vitest';
import SetupChecklist from './SetupChecklist.svelte';

describe('setup checklist', () => {
	it('links pending items only to app paths and web addresses the app checks', async () => {
		const items = [
			{ id: 'a', title: 'Add people', href: '/harbourline/riverside/directory' },
			{ id: 'b', title: 'Script', href: 'javascript:alert(1)' },
			{ id: 'c', title: 'Tab trick', href: '/\t/evil.example' },
			{ id: 'd', title: 'Elsewhere', href: '//evil.example' },
			{ id: 'e', title: 'Done', href: '/harbourline/settings', completed: true }
		];
		const { getByRole, getByText } = render(SetupChecklist, {
			title: 'Project',
			progress: { items },
			ondismiss: () => undefined
		});
		await fireEvent.click(getByRole('button', { name: 'View Checklist' }));
		expect(getByRole('link', { name: 'Add people' }).getAttribute('href')).toBe('/harbourline/riverside/directory');
		for (const title of ['Script', 'Tab trick', 'Elsewhere', 'Done']) expect(getByText(title).tagName).toBe('SPAN');
	});
});
