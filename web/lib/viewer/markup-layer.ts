/**
 * The mark-up layer drawn over each rendered page inside the PDF frame. The frame has the app's
 * origin, so the page builds these elements in the frame's document and handles their pointer
 * events itself. Every user text is set as text content, never parsed as markup.
 */
import {
	createdColour,
	DEFAULT_SETTINGS,
	shapeAnnotation,
	textAnnotation,
	TEXT_DEFAULTS,
	wrapText,
	type Annotation,
	type AnnotationData,
	type NewAnnotation,
	type ShapeTool,
	type TextTool,
	type Tool,
	type ToolSettings
} from './annotations';
import { drawingNumbers } from './drawing-numbers';
import { escapeStep } from './escape';
import {
	HANDLES,
	handlePosition,
	intersects,
	moved,
	pastePlace,
	positive,
	resize,
	scaleFor,
	toLayer,
	toNormalised,
	tooSmall,
	topmostAt,
	type Box,
	type Handle,
	type Point,
	type Size
} from './geometry';

const SVG = 'http://www.w3.org/2000/svg';
const HANDLE_SIZE = 8;
const TEXT_PADDING = 8;

/** A shape that could not be saved: it stays on the page until retried or discarded. */
export interface UnsavedShape {
	key: string;
	annotation: NewAnnotation;
}

export interface TextItem {
	text: string;
	x: number;
	y: number;
	width: number;
	height: number;
	fontSize: number;
}

export interface MarkupCallbacks {
	create(annotation: NewAnnotation): void;
	update(annotation: Annotation, data: AnnotationData): void;
	remove(annotations: Annotation[]): void;
	retry(shape: UnsavedShape): void;
	discard(shape: UnsavedShape): void;
	openNumber(documentId: string): void;
	/** The toolbar's view of the state changed (tool, selection, clipboard). */
	changed(): void;
}

type Drag =
	| { kind: 'draw'; page: number; start: Point; now: Point }
	| { kind: 'move'; page: number; start: Point; now: Point }
	| { kind: 'resize'; page: number; handle: Handle; start: Point; now: Point; target: Annotation }
	| { kind: 'box'; page: number; start: Point; now: Point }
	| { kind: 'pan'; startX: number; startY: number; left: number; top: number };

interface Editor {
	page: number;
	box: Box;
	tool: TextTool;
	element: HTMLTextAreaElement;
}

export class MarkupLayer {
	annotations: Annotation[] = [];
	unsaved: UnsavedShape[] = [];
	tool: Tool = 'select';
	settings: Record<ShapeTool | 'text', ToolSettings> = structuredClone(DEFAULT_SETTINGS);
	selected = new Set<string>();
	readonly = false;
	numbers = new Map<string, string | null>();
	#text = new Map<number, TextItem[]>();
	#doc: Document | null = null;
	#drag: Drag | null = null;
	#editor: Editor | null = null;
	#copied: Annotation | null = null;
	#lastPaste: Box | null = null;
	#pointer: { page: number; at: Point; movedSincePaste: boolean } | null = null;
	currentPage = 1;

	constructor(
		private documentId: string,
		private callbacks: MarkupCallbacks
	) {}

	attach(doc: Document): void {
		this.#doc = doc;
	}

	get hasSelection(): boolean {
		return this.selected.size > 0;
	}

	setTool(tool: Tool): void {
		this.tool = tool;
		if (tool !== 'select') this.selected.clear();
		this.renderAll();
		this.callbacks.changed();
	}

	setAnnotations(annotations: Annotation[]): void {
		this.annotations = annotations;
		for (const id of this.selected) if (!annotations.some((item) => item.id === id)) this.selected.delete(id);
		this.renderAll();
		this.callbacks.changed();
	}

	setUnsaved(unsaved: UnsavedShape[]): void {
		this.unsaved = unsaved;
		this.renderAll();
	}

	setTextItems(page: number, items: TextItem[]): void {
		this.#text.set(page, items);
		this.renderPage(page);
	}

	setNumbers(results: Map<string, string | null>): void {
		this.numbers = results;
		this.renderAll();
	}

	/** Texts of a page whose drawing numbers should be resolved: its items and its text mark-up. */
	pageTexts(page: number): string[] {
		return [
			...(this.#text.get(page) ?? []).map((item) => item.text),
			...this.annotations.filter((item) => item.pageNumber === page && item.content).map((item) => item.content!)
		];
	}

	#pageElement(page: number): HTMLElement | null {
		return this.#doc?.querySelector<HTMLElement>(`.page[data-page-number="${page}"]`) ?? null;
	}

	renderAll(): void {
		this.#doc?.querySelectorAll<HTMLElement>('.page[data-page-number]').forEach((element) => {
			this.renderPage(Number(element.dataset.pageNumber));
		});
	}

	/** Draws one page's layer, making it when the page was (re)rendered without one. */
	renderPage(page: number): void {
		const pageElement = this.#pageElement(page);
		if (!pageElement || !this.#doc) return;
		const size = { width: pageElement.clientWidth, height: pageElement.clientHeight };
		if (size.width === 0) return;
		let svg = pageElement.querySelector<SVGSVGElement>(':scope > svg.markup-layer');
		if (!svg) {
			svg = this.#doc.createElementNS(SVG, 'svg') as SVGSVGElement;
			svg.classList.add('markup-layer');
			svg.dataset.page = String(page);
			svg.setAttribute('aria-label', `Mark-up of page ${page}`);
			this.#listen(svg, page);
			pageElement.append(svg);
		}
		svg.setAttribute('viewBox', `0 0 ${size.width} ${size.height}`);
		svg.setAttribute('width', String(size.width));
		svg.setAttribute('height', String(size.height));
		svg.style.cursor = this.tool === 'select' ? 'default' : this.tool === 'pan' ? 'grab' : 'crosshair';
		svg.replaceChildren();
		pageElement.querySelectorAll(':scope > .unsaved-actions').forEach((element) => element.remove());
		const scale = scaleFor(size.width);

		for (const item of this.#text.get(page) ?? []) this.#numberBox(svg, item);
		for (const annotation of this.annotations.filter((item) => item.pageNumber === page))
			this.#shape(svg, annotation, size, scale);
		for (const shape of this.unsaved.filter((item) => item.annotation.pageNumber === page)) {
			this.#shape(svg, shape.annotation, size, scale, 'unsaved');
			this.#unsavedActions(pageElement, shape, size);
		}
		for (const annotation of this.annotations.filter((item) => item.pageNumber === page && this.selected.has(item.id)))
			this.#selection(svg, annotation.annotationData, size, this.selected.size === 1);
		const drag = this.#drag;
		if (drag && drag.kind !== 'pan' && drag.page === page) this.#dragPreview(svg, drag, size, scale);
	}

	#element<K extends keyof SVGElementTagNameMap>(
		parent: Element,
		name: K,
		attributes: Record<string, string | number>
	): SVGElementTagNameMap[K] {
		const element = this.#doc!.createElementNS(SVG, name) as SVGElementTagNameMap[K];
		for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, String(value));
		parent.append(element);
		return element;
	}

	#shape(svg: SVGSVGElement, annotation: NewAnnotation, size: Size, scale: number, state?: 'unsaved' | 'preview') {
		const data = annotation.annotationData;
		const box = toLayer(positive(data), size);
		const group = this.#element(svg, 'g', { opacity: state === 'preview' ? 0.5 : annotation.opacity / 100 });
		group.dataset.annotationType = annotation.annotationType;
		if ('id' in annotation) group.dataset.annotationId = String(annotation.id);
		if (state === 'unsaved') group.dataset.unsaved = 'true';
		const stroke = data.borderColor ?? createdColour(annotation.annotationType);
		const common = {
			stroke,
			'stroke-width': (data.borderWidth ?? 2) * scale,
			fill: data.fillColor ?? 'none',
			'fill-opacity': data.fillOpacity ?? 0,
			...(state ? { 'stroke-dasharray': `${6 * scale} ${4 * scale}` } : {})
		};
		switch (annotation.annotationType) {
			case 'circle':
				this.#element(group, 'ellipse', {
					cx: box.x + box.width / 2,
					cy: box.y + box.height / 2,
					rx: box.width / 2,
					ry: box.height / 2,
					...common
				});
				break;
			case 'arrow':
			case 'line':
				this.#arrow(group, toLayer(data, size), common, annotation.annotationType === 'arrow' ? data : {});
				break;
			case 'text':
			case 'note':
				this.#textBox(group, annotation, box, scale, common);
				break;
			default:
				this.#element(group, 'rect', { x: box.x, y: box.y, width: box.width, height: box.height, ...common });
		}
		if (state === 'unsaved')
			this.#element(group, 'rect', {
				x: box.x - 3,
				y: box.y - 3,
				width: box.width + 6,
				height: box.height + 6,
				fill: 'none',
				stroke: '#dc2626',
				'stroke-dasharray': '4 3'
			});
	}

	#arrow(group: SVGGElement, line: Box, common: Record<string, string | number>, ends: AnnotationData | object) {
		const from = { x: line.x, y: line.y };
		const to = { x: line.x + line.width, y: line.y + line.height };
		this.#element(group, 'line', { x1: from.x, y1: from.y, x2: to.x, y2: to.y, ...common, fill: 'none' });
		const head = (tip: Point, tail: Point) => {
			const angle = Math.atan2(tip.y - tail.y, tip.x - tail.x);
			const length = 6 + Number(common['stroke-width']) * 3;
			const corner = (turn: number) =>
				`${tip.x - length * Math.cos(angle + turn)},${tip.y - length * Math.sin(angle + turn)}`;
			this.#element(group, 'polygon', {
				points: `${tip.x},${tip.y} ${corner(0.45)} ${corner(-0.45)}`,
				fill: String(common.stroke)
			});
		};
		const data = ends as AnnotationData;
		if ('x' in ends && data.endArrow !== false) head(to, from);
		if ('x' in ends && data.startArrow) head(from, to);
	}

	#textBox(
		group: SVGGElement,
		annotation: NewAnnotation,
		box: Box,
		scale: number,
		common: Record<string, string | number>
	) {
		const data = annotation.annotationData;
		this.#element(group, 'rect', { x: box.x, y: box.y, width: box.width, height: box.height, ...common });
		const size = (data.fontSize ?? TEXT_DEFAULTS.fontSize) * scale;
		const padding = TEXT_PADDING * scale;
		const align = data.textAlign ?? 'left';
		const anchorX =
			align === 'center' ? box.x + box.width / 2 : align === 'right' ? box.x + box.width - padding : box.x + padding;
		const text = this.#element(group, 'text', {
			'font-size': size,
			'font-family': data.fontFamily ?? TEXT_DEFAULTS.fontFamily,
			'font-weight': data.fontWeight ?? 'normal',
			'font-style': data.fontStyle ?? 'normal',
			'text-anchor': align === 'center' ? 'middle' : align === 'right' ? 'end' : 'start',
			fill: annotation.annotationType === 'note' ? '#000000' : annotation.color
		});
		const content = annotation.content?.trim() ? annotation.content : 'Note';
		const measure = this.#measure(size, data.fontFamily ?? TEXT_DEFAULTS.fontFamily);
		wrapText(content, box.width - 2 * padding, measure).forEach((line, index) => {
			const tspan = this.#element(text, 'tspan', { x: anchorX, y: box.y + padding + size * (1 + index * 1.2) });
			this.#linkedText(tspan, line, size);
		});
	}

	/** Writes a line of text; resolved drawing numbers in it become links. */
	#linkedText(parent: SVGElement, line: string, size: number) {
		let at = 0;
		for (const match of drawingNumbers(line)) {
			const target = this.numbers.get(match.number);
			if (!target) continue;
			if (match.index > at) parent.append(this.#doc!.createTextNode(line.slice(at, match.index)));
			const link = this.#element(parent, 'tspan', {
				fill: '#0066cc',
				'text-decoration': 'underline',
				'font-size': size
			});
			link.textContent = match.number;
			link.style.cursor = 'pointer';
			link.dataset.numberLink = match.number;
			link.addEventListener('pointerdown', (event) => {
				event.stopPropagation();
				this.callbacks.openNumber(target);
			});
			at = match.index + match.number.length;
		}
		if (at < line.length) parent.append(this.#doc!.createTextNode(line.slice(at)));
	}

	#measure(size: number, family: string): (line: string) => number {
		const context = this.#doc!.createElement('canvas').getContext('2d');
		if (!context) return (line) => line.length * size * 0.55;
		context.font = `${size}px ${family}`;
		return (line) => context.measureText(line).width;
	}

	/** A blue dashed box over each resolved drawing number in the page's own text. */
	#numberBox(svg: SVGSVGElement, item: TextItem) {
		for (const match of drawingNumbers(item.text)) {
			const target = this.numbers.get(match.number);
			if (!target) continue;
			const share = item.text.length ? item.width / item.text.length : 0;
			const rect = this.#element(svg, 'rect', {
				x: item.x + share * match.index - 4,
				y: item.y - 4,
				width: share * match.number.length + 8,
				height: item.height + 8,
				rx: 3,
				fill: 'rgba(0, 102, 204, 0.3)',
				stroke: '#0066cc',
				'stroke-dasharray': '4 2'
			});
			rect.dataset.numberLink = match.number;
			rect.style.cursor = 'pointer';
			rect.addEventListener('pointerenter', () => rect.setAttribute('fill', 'rgba(0, 102, 204, 0.5)'));
			rect.addEventListener('pointerleave', () => rect.setAttribute('fill', 'rgba(0, 102, 204, 0.3)'));
			rect.addEventListener('pointerdown', (event) => {
				event.stopPropagation();
				this.callbacks.openNumber(target);
			});
		}
	}

	#selection(svg: SVGSVGElement, data: Box, size: Size, handles: boolean) {
		const box = toLayer(positive(data), size);
		this.#element(svg, 'rect', {
			x: box.x,
			y: box.y,
			width: box.width,
			height: box.height,
			fill: 'none',
			stroke: '#0066cc',
			'stroke-dasharray': '4 2'
		});
		if (!handles || this.readonly) return;
		for (const handle of HANDLES) {
			const at = handlePosition(handle);
			const square = this.#element(svg, 'rect', {
				x: box.x + at.x * box.width - HANDLE_SIZE / 2,
				y: box.y + at.y * box.height - HANDLE_SIZE / 2,
				width: HANDLE_SIZE,
				height: HANDLE_SIZE,
				fill: '#ffffff',
				stroke: '#0066cc'
			});
			square.dataset.handle = handle;
			square.style.cursor = `${handle}-resize`;
		}
	}

	#dragPreview(svg: SVGSVGElement, drag: Exclude<Drag, { kind: 'pan' }>, size: Size, scale: number) {
		const delta = toNormalised(
			{ x: 0, y: 0, width: drag.now.x - drag.start.x, height: drag.now.y - drag.start.y },
			size
		);
		const start = toNormalised({ ...drag.start, width: 0, height: 0 }, size);
		const drawn: Box = { x: start.x, y: start.y, width: delta.width, height: delta.height };
		if (drag.kind === 'box') {
			const box = toLayer(positive(drawn), size);
			this.#element(svg, 'rect', {
				...box,
				fill: 'rgba(0, 102, 204, 0.1)',
				stroke: '#0066cc',
				'stroke-dasharray': '4 2'
			});
		} else if (drag.kind === 'draw' && this.tool !== 'select' && this.tool !== 'box-select' && this.tool !== 'pan') {
			const preview =
				this.tool === 'text' || this.tool === 'note'
					? textAnnotation(this.tool, this.settings.text, positive(drawn), '', this.documentId, drag.page)
					: shapeAnnotation(
							this.tool,
							this.settings[this.tool],
							this.tool === 'arrow' ? drawn : positive(drawn),
							this.documentId,
							drag.page
						);
			this.#shape(svg, preview, size, scale, 'preview');
		} else if (drag.kind === 'move') {
			for (const item of this.annotations.filter((a) => this.selected.has(a.id) && a.pageNumber === drag.page))
				this.#shape(
					svg,
					{ ...item, annotationData: moved(item.annotationData, delta.width, delta.height) },
					size,
					scale,
					'preview'
				);
		} else if (drag.kind === 'resize') {
			const target = drag.target;
			this.#shape(
				svg,
				{
					...target,
					annotationData: {
						...target.annotationData,
						...resize(target.annotationData, drag.handle, delta.width, delta.height)
					}
				},
				size,
				scale,
				'preview'
			);
		}
	}

	#unsavedActions(pageElement: HTMLElement, shape: UnsavedShape, size: Size) {
		const box = toLayer(positive(shape.annotation.annotationData), size);
		const bar = this.#doc!.createElement('div');
		bar.className = 'unsaved-actions';
		bar.setAttribute('role', 'group');
		bar.setAttribute('aria-label', 'Unsaved annotation');
		Object.assign(bar.style, {
			position: 'absolute',
			left: `${box.x}px`,
			top: `${box.y + box.height + 4}px`,
			zIndex: '11',
			display: 'flex',
			gap: '4px',
			alignItems: 'center',
			font: '12px sans-serif',
			background: '#fef2f2',
			border: '1px solid #dc2626',
			borderRadius: '4px',
			padding: '2px 4px'
		});
		const label = this.#doc!.createElement('span');
		label.textContent = 'Unsaved';
		bar.append(label);
		for (const [text, act] of [
			['Retry', () => this.callbacks.retry(shape)],
			['Discard', () => this.callbacks.discard(shape)]
		] as const) {
			const button = this.#doc!.createElement('button');
			button.type = 'button';
			button.textContent = text;
			button.addEventListener('click', act);
			bar.append(button);
		}
		pageElement.append(bar);
	}

	// ---- Pointer and keys ----

	#point(svg: SVGSVGElement, event: PointerEvent): Point {
		const rect = svg.getBoundingClientRect();
		return { x: event.clientX - rect.left, y: event.clientY - rect.top };
	}

	#size(svg: SVGSVGElement): Size {
		return {
			width: svg.clientWidth || svg.getBoundingClientRect().width,
			height: svg.clientHeight || svg.getBoundingClientRect().height
		};
	}

	#listen(svg: SVGSVGElement, page: number) {
		svg.addEventListener('pointerdown', (event) => this.#down(svg, page, event));
		svg.addEventListener('pointermove', (event) => this.#track(svg, page, event));
		svg.addEventListener('auxclick', (event) => event.preventDefault());
	}

	/** Follows a drag through the frame's whole document, so it goes on past the page's edge. */
	#follow(svg: SVGSVGElement, page: number) {
		const doc = svg.ownerDocument;
		const move = (event: PointerEvent) => this.#move(svg, page, event);
		const up = () => {
			doc.removeEventListener('pointermove', move);
			doc.removeEventListener('pointerup', up);
			this.#up(svg, page);
		};
		doc.addEventListener('pointermove', move);
		doc.addEventListener('pointerup', up);
	}

	#track(svg: SVGSVGElement, page: number, event: PointerEvent) {
		const at = this.#point(svg, event);
		this.#pointer = { page, at: toNormalised({ ...at, width: 0, height: 0 }, this.#size(svg)), movedSincePaste: true };
	}

	#down(svg: SVGSVGElement, page: number, event: PointerEvent) {
		if (this.#editor) this.#commitEditor();
		this.currentPage = page;
		const at = this.#point(svg, event);
		const scroller = this.#doc?.getElementById('viewerContainer');
		if (event.button === 1 || (event.button === 0 && this.tool === 'pan')) {
			event.preventDefault();
			if (scroller)
				this.#drag = {
					kind: 'pan',
					startX: event.screenX,
					startY: event.screenY,
					left: scroller.scrollLeft,
					top: scroller.scrollTop
				};
			this.#follow(svg, page);
			return;
		}
		if (event.button !== 0) return;
		const size = this.#size(svg);
		const normal = toNormalised({ ...at, width: 0, height: 0 }, size);
		this.#follow(svg, page);
		if (this.tool === 'select') {
			const handle = (event.target as Element).getAttribute?.('data-handle') as Handle | null;
			const only = this.selected.size === 1 ? this.annotations.find((item) => this.selected.has(item.id)) : undefined;
			if (handle && only && !this.readonly) {
				this.#drag = { kind: 'resize', page, handle, start: at, now: at, target: only };
				return;
			}
			const hit = topmostAt(
				this.annotations.filter((item) => item.pageNumber === page),
				normal
			);
			if (hit) {
				if (!this.selected.has(hit.id)) this.selected = new Set([hit.id]);
				if (!this.readonly) this.#drag = { kind: 'move', page, start: at, now: at };
			} else this.selected = new Set();
			this.renderAll();
			this.callbacks.changed();
			return;
		}
		if (this.tool === 'box-select') this.#drag = { kind: 'box', page, start: at, now: at };
		else if (!this.readonly) this.#drag = { kind: 'draw', page, start: at, now: at };
		this.callbacks.changed();
	}

	#move(svg: SVGSVGElement, page: number, event: PointerEvent) {
		const at = this.#point(svg, event);
		this.#pointer = { page, at: toNormalised({ ...at, width: 0, height: 0 }, this.#size(svg)), movedSincePaste: true };
		const drag = this.#drag;
		if (!drag) return;
		if (drag.kind === 'pan') {
			const scroller = this.#doc?.getElementById('viewerContainer');
			if (scroller) {
				scroller.scrollLeft = drag.left - (event.screenX - drag.startX);
				scroller.scrollTop = drag.top - (event.screenY - drag.startY);
			}
			return;
		}
		drag.now = at;
		this.renderPage(drag.page);
	}

	#up(svg: SVGSVGElement, page: number) {
		const drag = this.#drag;
		this.#drag = null;
		if (!drag || drag.kind === 'pan') return;
		const size = this.#size(svg);
		const delta = toNormalised(
			{ x: 0, y: 0, width: drag.now.x - drag.start.x, height: drag.now.y - drag.start.y },
			size
		);
		const start = toNormalised({ ...drag.start, width: 0, height: 0 }, size);
		const drawn: Box = { x: start.x, y: start.y, width: delta.width, height: delta.height };
		if (drag.kind === 'draw') this.#finishDrawing(drawn, page);
		else if (drag.kind === 'box') {
			const area = positive(drawn);
			this.selected = new Set(
				this.annotations
					.filter((item) => item.pageNumber === page && intersects(item.annotationData, area))
					.map((item) => item.id)
			);
		} else if (drag.kind === 'move' && !tooSmall(drawn)) {
			for (const item of this.annotations.filter((a) => this.selected.has(a.id) && a.pageNumber === page)) {
				const data = { ...item.annotationData, ...moved(item.annotationData, delta.width, delta.height) };
				item.annotationData = data;
				this.callbacks.update(item, data);
			}
		} else if (drag.kind === 'resize') {
			const data = {
				...drag.target.annotationData,
				...resize(drag.target.annotationData, drag.handle, delta.width, delta.height)
			};
			drag.target.annotationData = data;
			this.callbacks.update(drag.target, data);
		}
		this.renderAll();
		this.callbacks.changed();
	}

	#finishDrawing(drawn: Box, page: number) {
		const tool = this.tool;
		if (tool === 'text' || tool === 'note')
			return this.#openEditor(page, tooSmall(drawn) ? { ...drawn, width: 0, height: 0 } : positive(drawn), tool);
		if (tool !== 'rectangle' && tool !== 'circle' && tool !== 'arrow') return;
		if (tooSmall(drawn)) return;
		this.callbacks.create(
			shapeAnnotation(tool, this.settings[tool], tool === 'arrow' ? drawn : positive(drawn), this.documentId, page)
		);
	}

	#openEditor(page: number, box: Box, tool: TextTool) {
		const pageElement = this.#pageElement(page);
		if (!pageElement || !this.#doc) return;
		const shaped = textAnnotation(tool, this.settings.text, box, '', this.documentId, page).annotationData;
		const size = { width: pageElement.clientWidth, height: pageElement.clientHeight };
		const layer = toLayer(shaped, size);
		const element = this.#doc.createElement('textarea');
		element.setAttribute('aria-label', tool === 'note' ? 'Note text' : 'Annotation text');
		Object.assign(element.style, {
			position: 'absolute',
			left: `${layer.x}px`,
			top: `${layer.y}px`,
			width: `${layer.width}px`,
			height: `${layer.height}px`,
			zIndex: '12',
			font: `${TEXT_DEFAULTS.fontSize * scaleFor(size.width)}px ${TEXT_DEFAULTS.fontFamily}`,
			background: tool === 'note' ? '#FFFFC0' : '#ffffff'
		});
		element.addEventListener('keydown', (event) => {
			if (event.key === 'Escape') {
				event.preventDefault();
				this.#closeEditor();
			} else if (event.key === 'Enter' && (event.ctrlKey || event.metaKey)) {
				event.preventDefault();
				this.#commitEditor();
			}
			event.stopPropagation();
		});
		element.addEventListener('blur', () => this.#commitEditor());
		pageElement.append(element);
		this.#editor = { page, box, tool, element };
		element.focus();
		this.callbacks.changed();
	}

	#closeEditor() {
		const editor = this.#editor;
		this.#editor = null;
		editor?.element.remove();
		this.callbacks.changed();
	}

	#commitEditor() {
		const editor = this.#editor;
		if (!editor) return;
		const content = editor.element.value;
		this.#closeEditor();
		if (!content.trim()) return;
		this.callbacks.create(
			textAnnotation(editor.tool, this.settings.text, editor.box, content, this.documentId, editor.page)
		);
	}

	deleteSelected(): void {
		const chosen = this.annotations.filter((item) => this.selected.has(item.id));
		if (chosen.length === 0 || this.readonly) return;
		this.selected = new Set();
		this.callbacks.remove(chosen);
		this.callbacks.changed();
	}

	/** Keys from the page or the frame; answers whether the key was used. */
	keydown(event: KeyboardEvent): boolean {
		const target = event.target as HTMLElement | null;
		if (target && (target.tagName === 'INPUT' || target.tagName === 'TEXTAREA' || target.isContentEditable))
			return false;
		const command = event.ctrlKey || event.metaKey;
		if (command && event.key.toLowerCase() === 'c') {
			const only = this.annotations.find((item) => this.selected.has(item.id));
			if (!only) return false;
			this.#copied = structuredClone(only);
			this.#lastPaste = null;
			return true;
		}
		if (command && event.key.toLowerCase() === 'v') {
			if (!this.#copied || this.readonly) return false;
			const onPage =
				this.#pointer?.movedSincePaste && this.#pointer.page === this.currentPage ? this.#pointer.at : null;
			const place = pastePlace(this.#copied.annotationData, this.#lastPaste, onPage);
			this.#lastPaste = place;
			if (this.#pointer) this.#pointer.movedSincePaste = false;
			const { id: _copiedId, ...rest } = this.#copied;
			void _copiedId;
			this.callbacks.create({
				...rest,
				pageNumber: this.currentPage,
				annotationData: { ...this.#copied.annotationData, ...place }
			});
			return true;
		}
		if (event.key === 'Escape') return this.escape();
		if ((event.key === 'Delete' || event.key === 'Backspace') && this.hasSelection) {
			this.deleteSelected();
			return true;
		}
		if (command || event.altKey) return false;
		const shortcut: Record<string, Tool> = { r: 'rectangle', c: 'circle', a: 'arrow', v: 'select', ' ': 'pan' };
		const tool = shortcut[event.key.toLowerCase()];
		if (!tool || (this.readonly && tool !== 'select' && tool !== 'pan')) return false;
		this.setTool(tool);
		return true;
	}

	escape(): boolean {
		const step = escapeStep({
			editing: this.#editor !== null,
			drawing: this.#drag?.kind === 'draw',
			selectingBox: this.#drag?.kind === 'box',
			selected: this.selected.size,
			tool: this.tool
		});
		if (step === 'editor') this.#closeEditor();
		else if (step === 'drawing' || step === 'selection-box') this.#drag = null;
		else if (step === 'selection') this.selected = new Set();
		else if (step === 'tool') this.tool = 'select';
		else return false;
		this.renderAll();
		this.callbacks.changed();
		return true;
	}
}
