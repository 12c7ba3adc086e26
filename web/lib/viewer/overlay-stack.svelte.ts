import { previewAddress } from '$lib/api/files';
import { clientId } from '$lib/ids/client-id';
import { InlinePreview } from '$lib/platform/service-bytes';
import { listenToFrame, postToFrame, type FrameMessage } from './frame-bridge';
import { BASE_TINT, layerColour } from './overlay';
import type { ViewedDocument } from './viewed';

export interface OverlayLayer {
	id: string;
	documentId: string;
	fileName: string;
	color: string;
	opacity: number;
	visible: boolean;
	loading: boolean;
}

interface Wiring {
	frame: HTMLIFrameElement;
	stop: () => void;
	preview: InlinePreview;
}

type Viewport = { scale: number; scrollLeft: number; scrollTop: number };

/**
 * The compare layers over one drawing: each is a further PDF frame that follows the main frame's
 * viewport. Removing a layer (or leaving overlay mode) drops its frame, listener and in-memory copy.
 */
export class OverlayStack {
	layers = $state<OverlayLayer[]>([]);
	enabled = $state(false);
	// eslint-disable-next-line svelte/prefer-svelte-reactivity -- bookkeeping only, nothing drawn reads it
	#wiring = new Map<string, Wiring>();
	#viewport: Viewport | null = null;

	constructor(private mainFrame: () => HTMLIFrameElement | undefined) {}

	enable(): void {
		this.enabled = true;
		postToFrame(this.mainFrame(), { type: 'apply-tint-filter', color: BASE_TINT });
	}

	exit(): void {
		for (const layer of [...this.layers]) this.remove(layer.id);
		this.enabled = false;
		// Black on black is no tint at all: every channel stays what it was.
		postToFrame(this.mainFrame(), { type: 'update-tint-filter', color: '#000000' });
	}

	// eslint-disable-next-line svelte/prefer-svelte-reactivity -- bookkeeping only, nothing drawn reads it
	#pending = new Map<string, ViewedDocument>();

	add(document: ViewedDocument): void {
		this.layers.push({
			id: clientId(),
			documentId: document.id,
			fileName: document.fileName,
			color: layerColour(this.layers.length),
			opacity: 0.7,
			visible: true,
			loading: true
		});
		this.#pending.set(this.layers.at(-1)!.id, document);
	}

	/** Called by the layer's frame element once it is in the page. */
	connect(id: string, frame: HTMLIFrameElement): () => void {
		const document = this.#pending.get(id);
		if (!document) return () => undefined;
		const preview = new InlinePreview();
		const stop = listenToFrame(frame, (message) => this.#handle(id, frame, preview, document, message));
		this.#wiring.set(id, { frame, stop, preview });
		return () => this.#disconnect(id);
	}

	#handle(
		id: string,
		frame: HTMLIFrameElement,
		preview: InlinePreview,
		document: ViewedDocument,
		message: FrameMessage
	) {
		const layer = this.layers.find((item) => item.id === id);
		if (!layer) return;
		if (message.type === 'viewer:ready') {
			postToFrame(frame, { type: 'set-overlay-mode', enabled: true });
			postToFrame(frame, { type: 'hide-toolbar' });
			postToFrame(frame, { type: 'apply-tint-filter', color: layer.color });
			void preview.show(previewAddress(document), 'pdf').then(
				(url) => url && postToFrame(frame, { type: 'load-document', url }),
				() => (layer.loading = false)
			);
		} else if (message.type === 'viewer:document-loaded') {
			postToFrame(frame, { type: 'set-zoom', scale: 'auto' });
			if (this.#viewport) postToFrame(frame, { type: 'sync-viewport', ...this.#viewport });
			layer.loading = false;
		} else if (message.type === 'viewer:error') layer.loading = false;
	}

	#disconnect(id: string) {
		const wiring = this.#wiring.get(id);
		wiring?.stop();
		wiring?.preview.close();
		this.#wiring.delete(id);
	}

	follow(viewport: Viewport): void {
		this.#viewport = viewport;
		for (const { frame } of this.#wiring.values()) postToFrame(frame, { type: 'sync-viewport', ...viewport });
	}

	setColour(id: string, color: string): void {
		const layer = this.layers.find((item) => item.id === id);
		if (!layer) return;
		layer.color = color;
		postToFrame(this.#wiring.get(id)?.frame, { type: 'update-tint-filter', color });
	}

	remove(id: string): void {
		this.#disconnect(id);
		this.#pending.delete(id);
		this.layers = this.layers.filter((item) => item.id !== id);
	}
}
