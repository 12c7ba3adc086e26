/**
 * The viewer page's state as its address holds it: the open documents in tab order, the active
 * tab and the split view. Every change makes a new state; the page writes it back to the address.
 */
export interface ViewerState {
	ids: string[];
	activeTab: number;
	viewMode: 'single' | 'split';
	splitLeft: string | null;
	splitRight: string | null;
}

const clamp = (index: number, length: number) => Math.max(0, Math.min(index, Math.max(0, length - 1)));

export function readViewerState(query: URLSearchParams): ViewerState {
	const ids = [
		...new Set(
			(query.get('ids') ?? '')
				.split(',')
				.map((id) => id.trim())
				.filter(Boolean)
		)
	];
	const active = Number.parseInt(query.get('activeTab') ?? '0', 10);
	return {
		ids,
		activeTab: clamp(Number.isFinite(active) ? active : 0, ids.length),
		viewMode: query.get('viewMode') === 'split' ? 'split' : 'single',
		splitLeft: query.get('splitLeft'),
		splitRight: query.get('splitRight')
	};
}

export function viewerQuery(state: ViewerState): string {
	const query = new URLSearchParams({ ids: state.ids.join(','), activeTab: String(state.activeTab) });
	if (state.viewMode === 'split') {
		query.set('viewMode', 'split');
		if (state.splitLeft) query.set('splitLeft', state.splitLeft);
		if (state.splitRight) query.set('splitRight', state.splitRight);
	}
	return query.toString();
}

/** Moves a tab; the active document stays active wherever it lands. */
export function moveTab(state: ViewerState, from: number, to: number): ViewerState {
	if (from === to || from < 0 || to < 0 || from >= state.ids.length || to >= state.ids.length) return state;
	const active = state.ids[state.activeTab];
	const ids = [...state.ids];
	const [moved] = ids.splice(from, 1);
	ids.splice(to, 0, moved!);
	return { ...state, ids, activeTab: Math.max(0, ids.indexOf(active!)) };
}

export function closeTab(state: ViewerState, index: number): ViewerState {
	const ids = state.ids.filter((_, at) => at !== index);
	const activeTab = index < state.activeTab ? state.activeTab - 1 : state.activeTab;
	return { ...state, ids, activeTab: clamp(activeTab, ids.length) };
}

/** Opens a document: its tab if it has one, else a new tab at the end. */
export function openDocument(state: ViewerState, id: string): ViewerState {
	const at = state.ids.indexOf(id);
	if (at >= 0) return { ...state, activeTab: at };
	return { ...state, ids: [...state.ids, id], activeTab: state.ids.length };
}

/** Puts another document in the active tab (the pickers and previous/next). */
export function replaceActive(state: ViewerState, id: string): ViewerState {
	const existing = state.ids.indexOf(id);
	if (existing >= 0) return { ...state, activeTab: existing };
	const ids = [...state.ids];
	ids[state.activeTab] = id;
	return { ...state, ids };
}

export function enterSplit(state: ViewerState): ViewerState {
	const left = state.ids[state.activeTab] ?? null;
	const right = state.ids.find((id) => id !== left) ?? left;
	return { ...state, viewMode: 'split', splitLeft: left, splitRight: right };
}

export const exitSplit = (state: ViewerState): ViewerState => ({
	...state,
	viewMode: 'single',
	splitLeft: null,
	splitRight: null
});

/** The neighbour of a document in the project's list, wrapping at the ends; null without one. */
export function neighbour(list: readonly string[], id: string, step: 1 | -1): string | null {
	if (list.length <= 1) return null;
	const at = list.indexOf(id);
	if (at < 0) return list[0]!;
	return list[(at + step + list.length) % list.length]!;
}
