import { render, screen } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import ProjectLinks from './ProjectLinks.svelte';

describe('project links', () => {
	it('draws only web addresses as links; a stored script address stays plain text', () => {
		render(ProjectLinks, {
			projectId: 'p1',
			links: [
				{ id: 'a', name: 'Site camera', url: 'https://cam.example.com' },
				{ id: 'b', name: 'Sneaky', url: 'javascript:alert(document.cookie)' },
				{ id: 'c', name: 'Inline', url: 'data:text/html,<script>alert(1)</script>' }
			],
			onsaved: vi.fn()
		});
		expect(screen.getByRole('link', { name: /Site camera/ })).toHaveProperty('href', 'https://cam.example.com/');
		expect(screen.queryByRole('link', { name: /Sneaky/ })).toBeNull();
		expect(screen.queryByRole('link', { name: /Inline/ })).toBeNull();
		expect(screen.getByText('Sneaky')).toBeTruthy();
	});

	it('refuses a script address with a message on the URL field and adds https:// when none is typed', async () => {
		const user = userEvent.setup();
		render(ProjectLinks, { projectId: 'p1', links: [], onsaved: vi.fn() });
		expect(screen.getByText('No custom links added yet.')).toBeTruthy();
		await user.click(screen.getByRole('button', { name: 'Edit Links' }));
		await user.type(screen.getByLabelText('Link Name'), 'Bad');
		await user.type(screen.getByLabelText('Link URL'), 'javascript:alert(1)');
		await user.click(screen.getByRole('button', { name: 'Add Link' }));
		expect(screen.getByText('Only web addresses starting with http:// or https:// can be added.')).toBeTruthy();
		expect(screen.queryByText('javascript:alert(1)', { selector: 'span' })).toBeNull();

		await user.clear(screen.getByLabelText('Link URL'));
		await user.type(screen.getByLabelText('Link URL'), 'drawings.example.com');
		await user.click(screen.getByRole('button', { name: 'Add Link' }));
		expect(screen.getByText('https://drawings.example.com')).toBeTruthy();
	});
});
