import { computePosition, flip, offset, shift } from '@floating-ui/dom';
import { Extension, type Editor, type Range } from '@tiptap/core';
import { PluginKey } from '@tiptap/pm/state';
import Suggestion, { type SuggestionProps } from '@tiptap/suggestion';
import { mount, unmount } from 'svelte';
import { filterSlashCommands, type CommandContext, type EditorCommand } from './commands';
import SlashMenu from './slash-menu.svelte';

type Section = ReturnType<typeof filterSlashCommands>[number];

/** The floating menu that follows the caret while a "/" command is typed. */
function renderMenu() {
	let host: HTMLDivElement | null = null;
	let menu: ReturnType<typeof mount> | null = null;
	let latest: SuggestionProps<Section, EditorCommand> | null = null;
	const view = $state({ sections: [] as Section[], selected: 0, onChoose: (_command: EditorCommand) => {} });

	const place = () => {
		const rect = latest?.clientRect?.();
		if (!host || !rect) return;
		const anchor = { getBoundingClientRect: () => rect };
		void computePosition(anchor, host, {
			placement: 'bottom-start',
			strategy: 'fixed',
			middleware: [offset(6), flip(), shift({ padding: 8 })]
		}).then(({ x, y }) => {
			if (host) Object.assign(host.style, { left: `${x}px`, top: `${y}px` });
		});
	};
	const update = (props: SuggestionProps<Section, EditorCommand>) => {
		latest = props;
		view.sections = props.items;
		view.selected = 0;
		view.onChoose = (command) => props.command(command);
		place();
	};
	const close = () => {
		if (menu) void unmount(menu);
		host?.remove();
		host = null;
		menu = null;
	};

	return {
		onStart(props: SuggestionProps<Section, EditorCommand>) {
			host = document.createElement('div');
			host.style.position = 'fixed';
			host.style.zIndex = '50';
			document.body.append(host);
			menu = mount(SlashMenu, { target: host, props: view });
			update(props);
		},
		onUpdate: update,
		onKeyDown({ event }: { event: KeyboardEvent }) {
			const count = view.sections.reduce((total, section) => total + section.commands.length, 0);
			if (event.key === 'Escape') {
				close();
				return true;
			}
			if (count === 0) return false;
			if (event.key === 'ArrowDown') view.selected = (view.selected + 1) % count;
			else if (event.key === 'ArrowUp') view.selected = (view.selected - 1 + count) % count;
			else if (event.key === 'Enter') {
				const command = view.sections.flatMap((section) => section.commands)[view.selected];
				if (command) view.onChoose(command);
			} else return false;
			return true;
		},
		onExit: close
	};
}

/** Typing "/" opens the command menu; choosing removes the typed text and runs the command. */
export const SlashCommands = Extension.create<{ context: CommandContext | null }>({
	name: 'slashCommands',
	addOptions() {
		return { context: null };
	},
	addProseMirrorPlugins() {
		const context = this.options.context;
		return [
			Suggestion<Section, EditorCommand>({
				pluginKey: new PluginKey('slashCommands'),
				editor: this.editor,
				char: '/',
				items: ({ query }) => filterSlashCommands(query),
				command: ({ editor, range, props }: { editor: Editor; range: Range; props: EditorCommand }) => {
					editor.chain().focus().deleteRange(range).run();
					if (context) props.run(editor, context);
				},
				render: renderMenu
			})
		];
	}
});
