import type { Box } from './geometry';

export const ANNOTATION_TYPES = [
	'highlight',
	'text',
	'rectangle',
	'circle',
	'arrow',
	'line',
	'note',
	'cloud',
	'ink',
	'comment',
	'mail'
] as const;
export type AnnotationType = (typeof ANNOTATION_TYPES)[number];

export interface AnnotationData extends Box {
	borderColor?: string;
	borderWidth?: number;
	fillColor?: string;
	fillOpacity?: number;
	startArrow?: boolean;
	endArrow?: boolean;
	fontSize?: number;
	fontFamily?: string;
	textAlign?: 'left' | 'center' | 'right';
	fontWeight?: 'bold' | 'normal';
	fontStyle?: 'italic' | 'normal';
}

export interface Annotation {
	id: string;
	documentId: string;
	pageNumber: number;
	annotationType: AnnotationType;
	content: string | null;
	color: string;
	opacity: number;
	annotationData: AnnotationData;
}

export type NewAnnotation = Omit<Annotation, 'id'>;

export const DEFAULT_COLOURS: Record<AnnotationType, string> = {
	highlight: '#FFFF00',
	text: '#FF6B6B',
	rectangle: '#4ECDC4',
	circle: '#45B7D1',
	arrow: '#96CEB4',
	line: '#FFEAA7',
	note: '#DDA0DD',
	cloud: '#98D8C8',
	ink: '#F7DC6F',
	comment: '#FF6B6B',
	mail: '#4ECDC4'
};

/** A created shape takes its tool's stroke colour, else its type's default, else red. */
export const createdColour = (type: string, toolStroke?: string): string =>
	toolStroke || DEFAULT_COLOURS[type as AnnotationType] || '#FF0000';

export type ShapeTool = 'rectangle' | 'circle' | 'arrow';
export type TextTool = 'text' | 'note';
export type Tool = 'select' | 'box-select' | 'pan' | ShapeTool | TextTool;

export interface ToolSettings {
	strokeWidth: number;
	strokeColour: string;
	fillColour: string;
	/** Percent. */
	fillOpacity: number;
	startArrow: boolean;
	endArrow: boolean;
}

export const DEFAULT_SETTINGS: Record<ShapeTool | 'text', ToolSettings> = {
	rectangle: {
		strokeWidth: 2,
		strokeColour: '#4ECDC4',
		fillColour: '#4ECDC4',
		fillOpacity: 0,
		startArrow: false,
		endArrow: true
	},
	circle: {
		strokeWidth: 2,
		strokeColour: '#45B7D1',
		fillColour: '#45B7D1',
		fillOpacity: 0,
		startArrow: false,
		endArrow: true
	},
	arrow: {
		strokeWidth: 2,
		strokeColour: '#96CEB4',
		fillColour: '#96CEB4',
		fillOpacity: 0,
		startArrow: false,
		endArrow: true
	},
	text: {
		strokeWidth: 1,
		strokeColour: '#cccccc',
		fillColour: '#ffffff',
		fillOpacity: 100,
		startArrow: false,
		endArrow: true
	}
};

export const TEXT_DEFAULTS = {
	fontSize: 14,
	fontFamily: 'Arial, sans-serif',
	textAlign: 'left',
	fontWeight: 'normal',
	fontStyle: 'normal'
} as const;
export const NOTE_FILL = '#FFFFC0';
export const MIN_TEXT_BOX = { width: 0.2, height: 0.05 };

/** What a shape tool creates from the drawn box. */
export function shapeAnnotation(
	tool: ShapeTool,
	settings: ToolSettings,
	box: Box,
	documentId: string,
	pageNumber: number
): NewAnnotation {
	return {
		documentId,
		pageNumber,
		annotationType: tool,
		content: null,
		color: createdColour(tool, settings.strokeColour),
		opacity: 100,
		annotationData: {
			...box,
			borderColor: settings.strokeColour,
			borderWidth: settings.strokeWidth,
			fillColor: settings.fillColour,
			fillOpacity: settings.fillOpacity / 100,
			startArrow: settings.startArrow,
			endArrow: settings.endArrow
		}
	};
}

/** A text or note box: at least 0.2 × 0.05 of the page when nothing larger was drawn. */
export function textAnnotation(
	tool: TextTool,
	settings: ToolSettings,
	box: Box,
	content: string,
	documentId: string,
	pageNumber: number
): NewAnnotation {
	return {
		documentId,
		pageNumber,
		annotationType: tool,
		content,
		color: tool === 'note' ? NOTE_FILL : '#000000',
		opacity: 100,
		annotationData: {
			x: box.x,
			y: box.y,
			width: Math.max(box.width, MIN_TEXT_BOX.width),
			height: Math.max(box.height, MIN_TEXT_BOX.height),
			borderColor: settings.strokeColour,
			borderWidth: settings.strokeWidth,
			fillColor: tool === 'note' ? NOTE_FILL : settings.fillColour,
			fillOpacity: settings.fillOpacity / 100,
			...TEXT_DEFAULTS
		}
	};
}

/** Splits text into lines no wider than `width`, breaking at spaces (a long word stays whole). */
export function wrapText(text: string, width: number, measure: (line: string) => number): string[] {
	const lines: string[] = [];
	for (const paragraph of text.split('\n')) {
		let line = '';
		for (const word of paragraph.split(/\s+/).filter(Boolean)) {
			const candidate = line ? `${line} ${word}` : word;
			if (line && measure(candidate) > width) {
				lines.push(line);
				line = word;
			} else line = candidate;
		}
		lines.push(line);
	}
	return lines;
}
