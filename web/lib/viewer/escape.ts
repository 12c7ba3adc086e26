/** What Escape cancels, first match wins. */
export type EscapeStep = 'editor' | 'drawing' | 'selection-box' | 'selection' | 'tool' | null;

export interface EscapeState {
	editing: boolean;
	drawing: boolean;
	selectingBox: boolean;
	selected: number;
	tool: string;
}

export function escapeStep(state: EscapeState): EscapeStep {
	if (state.editing) return 'editor';
	if (state.drawing) return 'drawing';
	if (state.selectingBox) return 'selection-box';
	if (state.selected > 0) return 'selection';
	if (state.tool !== 'select') return 'tool';
	return null;
}
