import { render, waitFor } from '@testing-library/svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost, type FakeHost } from '$lib/platform/test-support/fake-host';
import RichTextEditor from './rich-text-editor.svelte';
import RichTextView from './rich-text-view.svelte';

const BASE = 'http://127.0.0.1:8787';
const STORED = `${BASE}/api/documents/doc-1/download?preview=true`;
const OUTSIDE = 'https://example.com/plan.png';
const content = `<p>Site</p><img src="${STORED}" alt="Stored"><img src="${OUTSIDE}" alt="Outside">`;

describe('pictures inside formatted text on the desktop', () => {
	let host: FakeHost;
	let uninstall: () => void;
	let revoke: ReturnType<typeof vi.fn>;

	beforeEach(() => {
		({ host, uninstall } = installFakeHost());
		host.serviceUrl = BASE;
		host.respond = () => ({
			status: 200,
			headers: [['content-type', 'image/png']],
			chunks: [new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])]
		});
		let next = 0;
		revoke = vi.fn();
		Object.assign(URL, { createObjectURL: () => `blob:quenby-app://localhost/${++next}`, revokeObjectURL: revoke });
	});
	afterEach(() => uninstall());

	const image = (root: HTMLElement, alt: string) => root.querySelector<HTMLImageElement>(`img[alt="${alt}"]`)!;

	it('shows the service picture of read-only text from the host, leaves others alone and revokes on unmount', async () => {
		const { container, unmount } = render(RichTextView, { html: content });
		await waitFor(() => expect(image(container, 'Stored').getAttribute('src')).toMatch(/^blob:/));
		expect(host.sent.map((sent) => sent.url)).toEqual([STORED]);
		expect(image(container, 'Outside').getAttribute('src')).toBe(OUTSIDE);

		const shown = image(container, 'Stored').getAttribute('src');
		unmount();
		expect(revoke).toHaveBeenCalledWith(shown);
	});

	it('shows the loaded copy in the editor while the document keeps the service address', async () => {
		const onChange = vi.fn();
		const { container } = render(RichTextEditor, { content, onChange, label: 'Message' });
		await waitFor(() => expect(image(container, 'Stored').getAttribute('src')).toMatch(/^blob:/));
		expect(image(container, 'Outside').getAttribute('src')).toBe(OUTSIDE);
		expect(host.sent.map((sent) => sent.url)).toEqual([STORED]);
		expect(onChange).not.toHaveBeenCalledWith(expect.stringContaining('blob:'));
	});
});
