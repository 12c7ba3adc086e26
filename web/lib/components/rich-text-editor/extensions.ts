import { Extension, type AnyExtension } from '@tiptap/core';
import Highlight from '@tiptap/extension-highlight';
import { TaskItem, TaskList } from '@tiptap/extension-list';
import Subscript from '@tiptap/extension-subscript';
import Superscript from '@tiptap/extension-superscript';
import { TableKit } from '@tiptap/extension-table';
import TextAlign from '@tiptap/extension-text-align';
import { Color, FontSize, TextStyle } from '@tiptap/extension-text-style';
import { CharacterCount, Placeholder } from '@tiptap/extensions';
import { Markdown } from '@tiptap/markdown';
import StarterKit from '@tiptap/starter-kit';
import { Audio, Video } from './media';
import { SearchReplace } from './search-replace';
import { ServiceImage } from './service-image-node';

export const LINK_PROMPT = 'Enter the URL of the link:';

/** Asks for a link address (Mod+K and the toolbar's Link): empty removes the link. */
export function promptForLink(
	editor: import('@tiptap/core').Editor,
	ask: (message: string, current: string) => string | null
): boolean {
	const current = (editor.getAttributes('link').href as string | undefined) ?? '';
	const answer = ask(LINK_PROMPT, current);
	if (answer === null) return false;
	const href = answer.trim();
	const chain = editor.chain().focus().extendMarkRange('link');
	if (!href) return chain.unsetLink().run();
	return chain.setLink({ href }).run();
}

/** A 3 × 3 table without header row, or removing the table the cursor is in. */
export function toggleTable(editor: import('@tiptap/core').Editor): boolean {
	if (editor.isActive('table')) return editor.chain().focus().deleteTable().run();
	return editor.chain().focus().insertTable({ rows: 3, cols: 3, withHeaderRow: false }).run();
}

export type CoreOptions = {
	/** Most characters the content may hold; typing and pasting stop there. */
	limit?: number;
	/** How the link shortcut asks for an address (window.prompt in the app). */
	askLink?: (message: string, current: string) => string | null;
};

/** The document model and editing behaviour, without any on-screen menus. */
export function coreExtensions({ limit, askLink }: CoreOptions = {}): AnyExtension[] {
	return [
		StarterKit.configure({
			heading: { levels: [1, 2, 3, 4] },
			link: {
				openOnClick: false,
				autolink: true,
				linkOnPaste: true,
				defaultProtocol: 'https',
				HTMLAttributes: { target: '_blank', rel: 'noopener noreferrer' }
			}
		}),
		TextAlign.configure({ types: ['heading', 'paragraph'] }),
		Superscript,
		Subscript,
		TaskList,
		TaskItem.configure({ nested: true }),
		TableKit.configure({ table: { resizable: false } }),
		TextStyle,
		Color,
		FontSize,
		Highlight.configure({ multicolor: true }),
		ServiceImage.configure({ allowBase64: true }),
		Audio,
		Video,
		SearchReplace,
		Markdown,
		Placeholder.configure({
			placeholder: ({ node }) => (node.type.name === 'heading' ? "What's the title?" : 'Press / or write something ...')
		}),
		CharacterCount.configure({ limit: limit ?? null }),
		Extension.create({
			name: 'quenbyShortcuts',
			addKeyboardShortcuts() {
				return {
					'Mod-k': () => (askLink ? promptForLink(this.editor, askLink) : false),
					'Mod-Shift-t': () => toggleTable(this.editor)
				};
			}
		})
	];
}

/** Plain text that reads as Markdown (headings, lists, quotes, emphasis, links, fences, tables). */
export function looksLikeMarkdown(text: string): boolean {
	return /(^|\n) {0,3}(#{1,6} |[-*+] |\d+\. |> |```|\|.*\|)|\*\*[^*\n]+\*\*|\[[^\]\n]+\]\([^)\s]+\)/.test(text);
}
