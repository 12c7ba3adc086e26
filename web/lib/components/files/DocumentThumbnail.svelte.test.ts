import { fireEvent, render } from '@testing-library/svelte';
import { describe, expect, it } from 'vitest';
import DocumentThumbnail from './DocumentThumbnail.svelte';

const base = { organisationId: 'o1', projectId: 'p1', documentId: 'd1', fileName: 'plan.png' };

describe('DocumentThumbnail', () => {
	it('shows the image when the second load succeeds', async () => {
		const { container } = render(DocumentThumbnail, { ...base, contentType: 'image/png' });
		const first = container.querySelector('img')!;
		expect(first.getAttribute('src')).toBe('/api/o1/p1/documents/d1/thumbnail');
		await fireEvent.error(first);
		const second = container.querySelector('img')!;
		expect(second).not.toBe(first);
		await fireEvent.load(second);
		expect(second.classList.contains('invisible')).toBe(false);
		expect(container.querySelector('[role="status"]')).toBeNull();
	});

	it('falls back to the file-type icon after two failures, or to "No preview"', async () => {
		const { container } = render(DocumentThumbnail, { ...base, contentType: 'application/pdf', fileName: 'a.pdf' });
		await fireEvent.error(container.querySelector('img')!);
		await fireEvent.error(container.querySelector('img')!);
		expect(container.querySelector('img')).toBeNull();
		expect(container.querySelector('[data-file-kind="pdf"]')).not.toBeNull();

		const plain = render(DocumentThumbnail, { ...base, contentType: 'image/png', iconFallback: false });
		await fireEvent.error(plain.container.querySelector('img')!);
		await fireEvent.error(plain.container.querySelector('img')!);
		expect(plain.container.textContent).toContain('No preview');
	});

	it('never asks for a thumbnail of a Word document', () => {
		const { container } = render(DocumentThumbnail, {
			...base,
			contentType: 'application/msword',
			fileName: 'letter.doc'
		});
		expect(container.querySelector('img')).toBeNull();
		expect(container.querySelector('[data-file-kind="word"]')).not.toBeNull();
	});

	it('starts again for another document', async () => {
		const view = render(DocumentThumbnail, { ...base, contentType: 'image/png' });
		await fireEvent.error(view.container.querySelector('img')!);
		await fireEvent.error(view.container.querySelector('img')!);
		await view.rerender({ ...base, documentId: 'd2', contentType: 'image/png' });
		expect(view.container.querySelector('img')?.getAttribute('src')).toBe('/api/o1/p1/documents/d2/thumbnail');
	});
});
