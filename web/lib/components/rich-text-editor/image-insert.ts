import type { Editor } from '@tiptap/core';
import {
	imageRefusal,
	readAsDataUrl,
	UPLOAD_FAILED_ALERT,
	UPLOAD_FAILED_TEXT,
	UPLOADING_TEXT,
	type ImageUpload
} from './images';

/**
 * Puts a pasted, dropped or chosen image into the content. With an upload function the image is
 * stored first behind an "uploading" paragraph that the stored image replaces; without one it is
 * embedded as a data address. Refusals and failures are told with `alert`.
 */
export async function insertImageFile(
	editor: Editor,
	file: File,
	upload: ImageUpload | undefined,
	alert: (message: string) => void
): Promise<void> {
	const refusal = imageRefusal(file, upload !== undefined);
	if (refusal) {
		alert(refusal);
		return;
	}
	if (!upload) {
		const src = await readAsDataUrl(file);
		editor.chain().focus().setImage({ src, alt: file.name, title: file.name }).run();
		return;
	}

	const { $from } = editor.state.selection;
	let pos = $from.depth > 0 ? $from.after(1) : $from.pos;
	editor
		.chain()
		.insertContentAt(pos, { type: 'paragraph', content: [{ type: 'text', text: UPLOADING_TEXT }] })
		.run();
	// Follow the placeholder while the user keeps editing during the upload.
	const track = ({ transaction }: { transaction: import('@tiptap/pm/state').Transaction }) => {
		pos = transaction.mapping.map(pos, 1);
	};
	editor.on('transaction', track);

	const placeholder = () => {
		const node = editor.isDestroyed ? null : editor.state.doc.nodeAt(pos);
		return node && node.type.name === 'paragraph' && node.textContent === UPLOADING_TEXT ? node : null;
	};

	try {
		const stored = await upload(file);
		editor.off('transaction', track);
		const node = placeholder();
		if (!node) return;
		const name = stored.name || 'Pasted image';
		editor
			.chain()
			.insertContentAt(
				{ from: pos, to: pos + node.nodeSize },
				{ type: 'image', attrs: { src: stored.url, alt: name, title: name } }
			)
			.run();
	} catch (error) {
		editor.off('transaction', track);
		console.error('[Rich Text Editor] Image upload failed', error);
		const node = placeholder();
		if (node)
			editor
				.chain()
				.insertContentAt({ from: pos + 1, to: pos + node.nodeSize - 1 }, UPLOAD_FAILED_TEXT)
				.run();
		alert(UPLOAD_FAILED_ALERT);
	}
}
