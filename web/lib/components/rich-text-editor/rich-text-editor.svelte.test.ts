import { Editor } from '@tiptap/core';
import { render, screen, waitFor } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { coreExtensions } from './extensions';
import { insertImageFile } from './image-insert';
import { UPLOAD_FAILED_ALERT, UPLOAD_FAILED_TEXT, UPLOADING_TEXT } from './images';
import RichTextEditor from './rich-text-editor.svelte';

const editors: Editor[] = [];
function editorWith(content: string, limit?: number) {
	const editor = new Editor({ element: document.createElement('div'), extensions: coreExtensions({ limit }), content });
	editors.push(editor);
	return editor;
}
afterEach(() => editors.splice(0).forEach((editor) => editor.destroy()));

/** Everything the toolbar can produce, written the way the editor writes it. */
const everyFormat = [
	'<h1>Title</h1>',
	'<h4 style="text-align: center;">Level four</h4>',
	'<p style="text-align: justify;"><strong>bold</strong> <em>italic</em> <u>underline</u> <s>strike</s> x<sup>2</sup> H<sub>2</sub>O ',
	'<a target="_blank" rel="noopener noreferrer" href="https://example.com">link</a> ',
	'<span style="color: rgb(220, 38, 38);">red</span> <mark data-color="#fef08a" style="background-color: rgb(254, 240, 138); color: inherit;">marked</mark> ',
	'<span style="font-size: 18px;">big</span></p>',
	'<blockquote><p>quoted</p></blockquote>',
	'<ul><li><p>bullet</p></li></ul><ol><li><p>first</p></li></ol>',
	'<ul data-type="taskList"><li data-checked="true" data-type="taskItem"><label><input type="checkbox" checked="checked"><span></span></label><div><p>done</p>',
	'<ul data-type="taskList"><li data-checked="false" data-type="taskItem"><label><input type="checkbox"><span></span></label><div><p>nested</p></div></li></ul></div></li></ul>',
	'<table style="min-width: 75px;"><colgroup><col style="min-width: 25px;"><col style="min-width: 25px;"><col style="min-width: 25px;"></colgroup><tbody><tr><td><p>a</p></td><td><p>b</p></td><td><p>c</p></td></tr></tbody></table>',
	'<img src="https://example.com/plan.png" alt="Plan" title="Plan">',
	'<audio src="https://example.com/note.mp3" controls="true" preload="metadata" class="rich-text-audio"></audio>',
	'<video src="https://example.com/walk.mp4" controls="true" preload="metadata" class="rich-text-video"></video>',
	'<hr>'
].join('');

describe('rich-text editor content', () => {
	it('gives back every format it was given, unchanged, and again when fed its own output', () => {
		const first = editorWith(everyFormat).getHTML();
		expect(first).toBe(everyFormat);
		expect(editorWith(first).getHTML()).toBe(first);
	});

	it('keeps headings to levels 1 to 4 and drops what it cannot hold', () => {
		const html = editorWith(
			'<h5>Five</h5><p onclick="steal()">text<script>steal()</script></p><a href="javascript:steal()">bad</a>'
		).getHTML();
		expect(html).toBe('<p>Five</p><p>text</p><p>bad</p>');
	});

	it('stops typing at the character limit and cuts a paste to fit', () => {
		const editor = editorWith('<p>Hello</p>', 10);
		editor.commands.insertContentAt(6, ' world!');
		expect(editor.getText()).toBe('Hello');

		editor.commands.insertContentAt(6, '12345');
		expect(editor.getText()).toBe('Hello12345');
		editor.commands.insertContentAt(11, 'x');
		expect(editor.getText()).toBe('Hello12345');

		const pasted = editorWith('<p>Hello</p>', 10);
		pasted.commands.setTextSelection(6);
		pasted.view.pasteText(' pasted words');
		expect(pasted.getText()).toBe('Hello past');
		expect(pasted.storage.characterCount.characters()).toBe(10);
	});
});

describe('rich-text editor images', () => {
	const png = (bytes: number) => new File([new Uint8Array(bytes)], 'site.png', { type: 'image/png' });

	it('shows an uploading paragraph and swaps in the stored image, even if text was added meanwhile', async () => {
		const editor = editorWith('<p>Before</p>');
		let finish: (value: { url: string; name?: string }) => void = () => {};
		const upload = vi.fn(() => new Promise<{ url: string; name?: string }>((resolve) => (finish = resolve)));
		const alert = vi.fn();
		editor.commands.setTextSelection(3);
		const done = insertImageFile(editor, png(1000), upload, alert);
		expect(editor.getHTML()).toBe(`<p>Before</p><p>${UPLOADING_TEXT}</p>`);

		editor.commands.insertContentAt(0, '<p>Added first</p>');
		finish({ url: 'https://files.example/site.png' });
		await done;
		expect(editor.getHTML()).toBe(
			'<p>Added first</p><p>Before</p><img src="https://files.example/site.png" alt="Pasted image" title="Pasted image"><p></p>'
		);
		expect(alert).not.toHaveBeenCalled();
	});

	it('tells a failed upload in the paragraph and an alert', async () => {
		const editor = editorWith('<p>Before</p>');
		const alert = vi.fn();
		vi.spyOn(console, 'error').mockImplementation(() => {});
		await insertImageFile(editor, png(1000), () => Promise.reject(new Error('offline')), alert);
		expect(editor.getHTML()).toBe(`<p>Before</p><p>${UPLOAD_FAILED_TEXT}</p>`);
		expect(alert).toHaveBeenCalledWith(UPLOAD_FAILED_ALERT);
	});

	it.each([
		{
			where: 'with an upload',
			bytes: 5 * 1024 * 1024 + 1,
			upload: true,
			message: 'Image too large! File size: 5.0000 MB. Maximum allowed: 5 MB'
		},
		{
			where: 'without an upload',
			bytes: 2 * 1024 * 1024 + 524288,
			upload: false,
			message: 'too large image! filesize: 2.5000 mb'
		}
	])('refuses an image over the limit $where and leaves the content alone', async ({ bytes, upload, message }) => {
		const editor = editorWith('<p>Before</p>');
		const alert = vi.fn();
		const store = vi.fn();
		await insertImageFile(editor, png(bytes), upload ? store : undefined, alert);
		expect(alert).toHaveBeenCalledWith(message);
		expect(store).not.toHaveBeenCalled();
		expect(editor.getHTML()).toBe('<p>Before</p>');
	});

	it('embeds a small image as a data address when nothing can store it', async () => {
		const editor = editorWith('<p>Before</p>');
		await insertImageFile(editor, png(10), undefined, vi.fn());
		expect(editor.getHTML()).toMatch(/<img src="data:image\/png;base64,[^"]+" alt="site.png" title="site.png">/);
	});
});

describe('rich-text editor component', () => {
	it('sanitises what it is given, and reports the HTML after a toolbar change', async () => {
		const user = userEvent.setup();
		const onChange = vi.fn();
		render(RichTextEditor, { content: '<p>Agenda</p><img src="x" onerror="steal()">', onChange, label: 'Message' });
		const area = await screen.findByRole('textbox', { name: 'Message' });
		expect(area.innerHTML).not.toContain('onerror');

		await user.click(screen.getByRole('button', { name: 'Heading 1' }));
		await waitFor(() => expect(onChange).toHaveBeenCalled());
		expect(onChange.mock.lastCall?.[0]).toMatch(/^<h1>Agenda<\/h1>/);
		expect(screen.getByRole('button', { name: 'Heading 1' }).getAttribute('aria-pressed')).toBe('true');
	});
});
