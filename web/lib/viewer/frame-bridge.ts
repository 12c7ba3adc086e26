/**
 * The page's side of the PDF frame's message protocol. Messages count only when they come from
 * this frame's own window on the app's origin; messages go out to that origin only.
 */
export const PDF_VIEWER_PAGE = '/pdf-viewer/viewer.html';

export type FrameMessage =
	| { type: 'viewer:ready' }
	| { type: 'viewer:document-loaded'; numPages: number }
	| { type: 'viewer:page-change'; page: number }
	| { type: 'viewer:page-rendered'; pageNumber: number; cssTransform: boolean; timestamp: number }
	| {
			type: 'viewer:viewport-change';
			scale: number;
			scrollLeft: number;
			scrollTop: number;
			pageWidth: number;
			pageHeight: number;
			currentPage: number;
	  }
	| {
			type: 'viewer:text-content';
			pageNumber: number;
			textItems: { text: string; x: number; y: number; width: number; height: number; fontSize: number }[];
	  }
	| { type: 'viewer:clicked' }
	| { type: 'viewer:error'; message: string };

export type PageMessage =
	| { type: 'load-document'; url: string }
	| { type: 'set-page'; page: number }
	| { type: 'set-zoom'; scale: number | 'auto' | 'page-fit' }
	| { type: 'zoom-in' }
	| { type: 'zoom-out' }
	| { type: 'get-text-content'; pageNumber: number }
	| { type: 'set-overlay-mode'; enabled: boolean }
	| { type: 'sync-viewport'; scale: number; scrollLeft: number; scrollTop: number }
	| { type: 'hide-toolbar' }
	| { type: 'apply-tint-filter'; color: string }
	| { type: 'update-tint-filter'; color: string }
	| { type: 'print' };

export function isFrameMessage(event: MessageEvent, frame: Window | null | undefined, origin: string): boolean {
	return (
		frame != null &&
		event.source === frame &&
		event.origin === origin &&
		typeof event.data === 'object' &&
		event.data !== null &&
		typeof event.data.type === 'string' &&
		event.data.type.startsWith('viewer:')
	);
}

/** Listens to one frame; answers the function that stops listening. */
export function listenToFrame(frame: HTMLIFrameElement, handle: (message: FrameMessage) => void): () => void {
	const listener = (event: MessageEvent) => {
		if (isFrameMessage(event, frame.contentWindow, window.location.origin)) handle(event.data as FrameMessage);
	};
	window.addEventListener('message', listener);
	return () => window.removeEventListener('message', listener);
}

export function postToFrame(frame: HTMLIFrameElement | null | undefined, message: PageMessage): void {
	frame?.contentWindow?.postMessage(message, window.location.origin);
}
