import AlignCenterIcon from '@lucide/svelte/icons/text-align-center';
import AlignJustifyIcon from '@lucide/svelte/icons/text-align-justify';
import AlignLeftIcon from '@lucide/svelte/icons/text-align-start';
import AlignRightIcon from '@lucide/svelte/icons/text-align-end';
import AudioIcon from '@lucide/svelte/icons/audio-lines';
import BoldIcon from '@lucide/svelte/icons/bold';
import Heading1Icon from '@lucide/svelte/icons/heading-1';
import Heading2Icon from '@lucide/svelte/icons/heading-2';
import Heading3Icon from '@lucide/svelte/icons/heading-3';
import ImageIcon from '@lucide/svelte/icons/image';
import ItalicIcon from '@lucide/svelte/icons/italic';
import LinkIcon from '@lucide/svelte/icons/link';
import BulletListIcon from '@lucide/svelte/icons/list';
import OrderedListIcon from '@lucide/svelte/icons/list-ordered';
import TaskListIcon from '@lucide/svelte/icons/list-todo';
import RedoIcon from '@lucide/svelte/icons/redo';
import RuleIcon from '@lucide/svelte/icons/separator-horizontal';
import StrikeIcon from '@lucide/svelte/icons/strikethrough';
import SubscriptIcon from '@lucide/svelte/icons/subscript';
import SuperscriptIcon from '@lucide/svelte/icons/superscript';
import TableIcon from '@lucide/svelte/icons/table';
import QuoteIcon from '@lucide/svelte/icons/text-quote';
import UnderlineIcon from '@lucide/svelte/icons/underline';
import UndoIcon from '@lucide/svelte/icons/undo';
import VideoIcon from '@lucide/svelte/icons/video';
import type { Editor } from '@tiptap/core';
import type { Component } from 'svelte';
import { toggleTable } from './extensions';

export type MediaKind = 'audio' | 'image' | 'video';

/** What commands may need from the editor's surroundings. */
export type CommandContext = {
	editLink: () => void;
	openMedia: (kind: MediaKind) => void;
};

export type EditorCommand = {
	id: string;
	label: string;
	icon: Component<{ class?: string; 'aria-hidden'?: 'true' }>;
	/** Tiptap key names, "Mod" being Cmd on macOS and Ctrl elsewhere. */
	shortcut?: string;
	run: (editor: Editor, context: CommandContext) => void;
	isActive?: (editor: Editor) => boolean;
	canRun?: (editor: Editor) => boolean;
};

const chain = (editor: Editor) => editor.chain().focus();

const heading = (level: 1 | 2 | 3, icon: EditorCommand['icon']): EditorCommand => ({
	id: `heading${level}`,
	label: `Heading ${level}`,
	icon,
	shortcut: `Mod-Alt-${level}`,
	run: (editor) => chain(editor).toggleHeading({ level }).run(),
	isActive: (editor) => editor.isActive('heading', { level })
});

const align = (
	value: 'left' | 'center' | 'right' | 'justify',
	label: string,
	key: string,
	icon: EditorCommand['icon']
): EditorCommand => ({
	id: `align-${value}`,
	label,
	icon,
	shortcut: `Mod-Shift-${key}`,
	run: (editor) => chain(editor).setTextAlign(value).run(),
	isActive: (editor) => editor.isActive({ textAlign: value })
});

const media = (kind: MediaKind, label: string, icon: EditorCommand['icon']): EditorCommand => ({
	id: kind,
	label,
	icon,
	run: (_editor, context) => context.openMedia(kind)
});

export const history: EditorCommand[] = [
	{
		id: 'undo',
		label: 'Undo',
		icon: UndoIcon,
		shortcut: 'Mod-Z',
		run: (editor) => chain(editor).undo().run(),
		canRun: (editor) => editor.can().undo()
	},
	{
		id: 'redo',
		label: 'Redo',
		icon: RedoIcon,
		shortcut: 'Mod-Y',
		run: (editor) => chain(editor).redo().run(),
		canRun: (editor) => editor.can().redo()
	}
];

export const headings: EditorCommand[] = [heading(1, Heading1Icon), heading(2, Heading2Icon), heading(3, Heading3Icon)];

export const formatting: EditorCommand[] = [
	{
		id: 'link',
		label: 'Link',
		icon: LinkIcon,
		shortcut: 'Mod-K',
		run: (_editor, context) => context.editLink(),
		isActive: (editor) => editor.isActive('link')
	},
	{
		id: 'bold',
		label: 'Bold',
		icon: BoldIcon,
		shortcut: 'Mod-B',
		run: (editor) => chain(editor).toggleBold().run(),
		isActive: (editor) => editor.isActive('bold')
	},
	{
		id: 'italic',
		label: 'Italic',
		icon: ItalicIcon,
		shortcut: 'Mod-I',
		run: (editor) => chain(editor).toggleItalic().run(),
		isActive: (editor) => editor.isActive('italic')
	},
	{
		id: 'underline',
		label: 'Underline',
		icon: UnderlineIcon,
		shortcut: 'Mod-U',
		run: (editor) => chain(editor).toggleUnderline().run(),
		isActive: (editor) => editor.isActive('underline')
	},
	{
		id: 'strike',
		label: 'Strikethrough',
		icon: StrikeIcon,
		shortcut: 'Mod-Shift-S',
		run: (editor) => chain(editor).toggleStrike().run(),
		isActive: (editor) => editor.isActive('strike')
	},
	{
		id: 'blockquote',
		label: 'Blockquote',
		icon: QuoteIcon,
		shortcut: 'Mod-Shift-B',
		run: (editor) => chain(editor).toggleBlockquote().run(),
		isActive: (editor) => editor.isActive('blockquote')
	},
	{
		id: 'superscript',
		label: 'Superscript',
		icon: SuperscriptIcon,
		shortcut: 'Mod-.',
		run: (editor) => chain(editor).toggleSuperscript().run(),
		isActive: (editor) => editor.isActive('superscript')
	},
	{
		id: 'subscript',
		label: 'Subscript',
		icon: SubscriptIcon,
		shortcut: 'Mod-,',
		run: (editor) => chain(editor).toggleSubscript().run(),
		isActive: (editor) => editor.isActive('subscript')
	}
];

export const alignment: EditorCommand[] = [
	align('left', 'Align Left', 'L', AlignLeftIcon),
	align('center', 'Align Center', 'E', AlignCenterIcon),
	align('right', 'Align Right', 'R', AlignRightIcon),
	align('justify', 'Align Justify', 'J', AlignJustifyIcon)
];

export const lists: EditorCommand[] = [
	{
		id: 'bulletList',
		label: 'Bullet List',
		icon: BulletListIcon,
		shortcut: 'Mod-Shift-8',
		run: (editor) => chain(editor).toggleBulletList().run(),
		isActive: (editor) => editor.isActive('bulletList')
	},
	{
		id: 'orderedList',
		label: 'Ordered List',
		icon: OrderedListIcon,
		shortcut: 'Mod-Shift-7',
		run: (editor) => chain(editor).toggleOrderedList().run(),
		isActive: (editor) => editor.isActive('orderedList')
	},
	{
		id: 'taskList',
		label: 'Task List',
		icon: TaskListIcon,
		shortcut: 'Mod-Shift-9',
		run: (editor) => chain(editor).toggleTaskList().run(),
		isActive: (editor) => editor.isActive('taskList')
	}
];

export const mediaCommands: EditorCommand[] = [
	media('audio', 'Audio', AudioIcon),
	media('image', 'Image', ImageIcon),
	media('video', 'Video', VideoIcon)
];

export const table: EditorCommand = {
	id: 'table',
	label: 'Table',
	icon: TableIcon,
	shortcut: 'Mod-Shift-T',
	run: (editor) => toggleTable(editor),
	isActive: (editor) => editor.isActive('table')
};

export const horizontalRule: EditorCommand = {
	id: 'horizontalRule',
	label: 'Horizontal Rule',
	icon: RuleIcon,
	run: (editor) => chain(editor).setHorizontalRule().run()
};

/** The slash menu's sections, filtered by the text typed after "/". */
export const slashSections: { title: string; commands: EditorCommand[] }[] = [
	{ title: 'Format', commands: [...headings, formatting.find((command) => command.id === 'blockquote')!, ...lists] },
	{ title: 'Insert', commands: [...mediaCommands, table, horizontalRule] }
];

const isMac = () =>
	typeof navigator !== 'undefined' && /Mac|iPhone|iPad/.test(navigator.platform || navigator.userAgent);

/** "Ctrl+Shift+B" or "⌘+Shift+B", for tooltips. */
export function shortcutLabel(shortcut: string): string {
	return shortcut
		.split('-')
		.map((key) => (key === 'Mod' ? (isMac() ? '⌘' : 'Ctrl') : key === '.' ? 'Period' : key === ',' ? 'Comma' : key))
		.join('+');
}

/** The same shortcut for aria-keyshortcuts ("Control+Shift+B"). */
export function ariaShortcut(shortcut: string): string {
	return shortcut
		.split('-')
		.map((key) =>
			key === 'Mod' ? (isMac() ? 'Meta' : 'Control') : key === '.' ? 'Period' : key === ',' ? 'Comma' : key
		)
		.join('+');
}

export function filterSlashCommands(query: string): { title: string; commands: EditorCommand[] }[] {
	const needle = query.trim().toLowerCase();
	return slashSections
		.map((section) => ({
			title: section.title,
			commands: section.commands.filter((command) => command.label.toLowerCase().includes(needle))
		}))
		.filter((section) => section.commands.length > 0);
}
