import { Extension } from '@tiptap/core';
import type { Node as ProseMirrorNode } from '@tiptap/pm/model';
import { Plugin, PluginKey } from '@tiptap/pm/state';
import { Decoration, DecorationSet } from '@tiptap/pm/view';

declare module '@tiptap/core' {
	interface Commands<ReturnType> {
		searchReplace: {
			setSearchTerm: (term: string) => ReturnType;
			replaceNext: (replacement: string) => ReturnType;
			replaceAll: (replacement: string) => ReturnType;
		};
	}
}

export type Match = { from: number; to: number };

/** Every case-insensitive occurrence of `term` inside text blocks, in document order. */
export function findMatches(doc: ProseMirrorNode, term: string): Match[] {
	if (!term) return [];
	const needle = term.toLowerCase();
	const matches: Match[] = [];
	doc.descendants((node, pos) => {
		if (!node.isTextblock) return true;
		// Text positions inside the block, so matches can span differently formatted runs.
		let text = '';
		const offsets: number[] = [];
		node.descendants((child, childPos) => {
			if (!child.isText || !child.text) return;
			for (let index = 0; index < child.text.length; index++) offsets.push(pos + 1 + childPos + index);
			text += child.text;
		});
		const haystack = text.toLowerCase();
		for (let at = haystack.indexOf(needle); at !== -1; at = haystack.indexOf(needle, at + needle.length)) {
			const from = offsets[at];
			const last = offsets[at + needle.length - 1];
			if (from !== undefined && last !== undefined) matches.push({ from, to: last + 1 });
		}
		return false;
	});
	return matches;
}

const searchKey = new PluginKey<{ term: string; decorations: DecorationSet }>('searchReplace');

/** Highlights the search term in the document and replaces one or all occurrences. */
export const SearchReplace = Extension.create({
	name: 'searchReplace',

	addCommands() {
		return {
			setSearchTerm:
				(term: string) =>
				({ tr, dispatch }) => {
					dispatch?.(tr.setMeta(searchKey, term));
					return true;
				},
			replaceNext:
				(replacement: string) =>
				({ state, tr, dispatch }) => {
					const term = searchKey.getState(state)?.term ?? '';
					const first = findMatches(state.doc, term)[0];
					if (!first) return false;
					dispatch?.(tr.insertText(replacement, first.from, first.to));
					return true;
				},
			replaceAll:
				(replacement: string) =>
				({ state, tr, dispatch }) => {
					const term = searchKey.getState(state)?.term ?? '';
					const matches = findMatches(state.doc, term);
					if (matches.length === 0) return false;
					// Back to front, so earlier positions stay valid.
					for (const match of [...matches].reverse()) tr.insertText(replacement, match.from, match.to);
					dispatch?.(tr);
					return true;
				}
		};
	},

	addProseMirrorPlugins() {
		const decorate = (doc: ProseMirrorNode, term: string) =>
			DecorationSet.create(
				doc,
				findMatches(doc, term).map((match) => Decoration.inline(match.from, match.to, { class: 'search-match' }))
			);
		return [
			new Plugin({
				key: searchKey,
				state: {
					init: () => ({ term: '', decorations: DecorationSet.empty }),
					apply(tr, previous) {
						const term = tr.getMeta(searchKey) as string | undefined;
						if (term !== undefined) return { term, decorations: decorate(tr.doc, term) };
						if (!tr.docChanged) return previous;
						return { term: previous.term, decorations: decorate(tr.doc, previous.term) };
					}
				},
				props: {
					decorations: (state) => searchKey.getState(state)?.decorations
				}
			})
		];
	}
});
