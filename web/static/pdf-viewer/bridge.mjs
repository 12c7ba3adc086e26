// The bridge between the app and pdf.js in this frame. Messages are accepted only from the page
// that framed this one, on the app's own origin; documents only from the app's in-memory copies
// (blob: addresses of this origin) or the service's file operations on this origin. Nothing in a
// PDF may run here: no eval, no scripting, and links open outside the frame.
import * as pdfjsLib from './vendor/pdf.min.mjs';

globalThis.pdfjsLib = pdfjsLib;
const { EventBus, LinkTarget, PDFLinkService, PDFViewer } = await import('./vendor/pdf_viewer.mjs');

pdfjsLib.GlobalWorkerOptions.workerSrc = new URL('./vendor/pdf.worker.min.mjs', import.meta.url).href;

const ORIGIN = location.origin;
const COLOUR = /^#[0-9a-fA-F]{6}$/;
const MAX_SCALE = 10;
const ZOOM_STEP = 1.25;

const container = document.getElementById('viewerContainer');
const eventBus = new EventBus();
const linkService = new PDFLinkService({
	eventBus,
	externalLinkTarget: LinkTarget.BLANK,
	externalLinkRel: 'noopener noreferrer nofollow'
});
const viewer = new PDFViewer({ container, eventBus, linkService, removePageBorders: false });
linkService.setViewer(viewer);

let loadingTask = null;
let minScale = 0;
let overlay = false;
let reportQueued = false;

function post(type, fields = {}) {
	window.parent.postMessage({ type, ...fields }, ORIGIN);
}

function allowedDocument(url) {
	if (typeof url !== 'string') return false;
	if (url.startsWith(`blob:${ORIGIN}/`)) return true;
	try {
		const parsed = new URL(url, location.href);
		return parsed.origin === ORIGIN && parsed.pathname.startsWith('/api/');
	} catch {
		return false;
	}
}

async function loadDocument(url) {
	if (!allowedDocument(url)) return post('viewer:error', { message: 'This document address is not allowed' });
	await loadingTask?.destroy();
	minScale = 0;
	loadingTask = pdfjsLib.getDocument({
		url,
		isEvalSupported: false,
		enableXfa: false,
		cMapUrl: new URL('./vendor/cmaps/', import.meta.url).href,
		cMapPacked: true,
		standardFontDataUrl: new URL('./vendor/standard_fonts/', import.meta.url).href
	});
	try {
		const pdf = await loadingTask.promise;
		viewer.setDocument(pdf);
		linkService.setDocument(pdf);
		await viewer.pagesPromise;
		post('viewer:document-loaded', { numPages: pdf.numPages });
	} catch (error) {
		post('viewer:error', { message: error instanceof Error ? error.message : String(error) });
	}
}

function clampScale(scale) {
	return Math.min(MAX_SCALE, Math.max(minScale || 0.1, scale));
}

function setZoom(scale) {
	if (scale === 'auto' || scale === 'page-fit' || scale === 'page-width') {
		viewer.currentScaleValue = scale;
		if (scale === 'auto' && minScale === 0 && !overlay) minScale = viewer.currentScale;
		return;
	}
	const number = Number(scale);
	if (Number.isFinite(number) && number > 0) viewer.currentScale = overlay ? number : clampScale(number);
}

// Zooms keeping the centre of what is visible where it was.
function zoomBy(factor) {
	const before = viewer.currentScale;
	const after = clampScale(before * factor);
	if (after === before) return;
	const centreX = (container.scrollLeft + container.clientWidth / 2) / before;
	const centreY = (container.scrollTop + container.clientHeight / 2) / before;
	viewer.currentScale = after;
	container.scrollLeft = centreX * after - container.clientWidth / 2;
	container.scrollTop = centreY * after - container.clientHeight / 2;
}

// One report per animation frame at most, however many scroll or zoom events arrive.
function queueViewportReport() {
	if (overlay || reportQueued) return;
	reportQueued = true;
	requestAnimationFrame(() => {
		reportQueued = false;
		const page = viewer.getPageView(viewer.currentPageNumber - 1);
		post('viewer:viewport-change', {
			scale: viewer.currentScale,
			scrollLeft: container.scrollLeft,
			scrollTop: container.scrollTop,
			pageWidth: page?.div.clientWidth ?? 0,
			pageHeight: page?.div.clientHeight ?? 0,
			currentPage: viewer.currentPageNumber
		});
	});
}

async function textContent(pageNumber) {
	const page = viewer.getPageView(pageNumber - 1);
	if (!page?.pdfPage) return;
	const content = await page.pdfPage.getTextContent();
	const viewport = page.viewport;
	const textItems = [];
	for (const item of content.items) {
		if (!item.str || !item.str.trim()) continue;
		const transform = pdfjsLib.Util.transform(viewport.transform, item.transform);
		const fontSize = Math.hypot(transform[2], transform[3]);
		const width = item.width ? item.width * viewport.scale : item.str.length * fontSize * 0.55;
		const height = item.height ? item.height * viewport.scale : fontSize * 1.2;
		textItems.push({ text: item.str, x: transform[4], y: transform[5] - fontSize, width, height, fontSize });
	}
	post('viewer:text-content', { pageNumber, textItems });
}

// Black becomes the tint and white stays white: each channel c gives (1 - t)·c + t.
function applyTint(color) {
	if (typeof color !== 'string' || !COLOUR.test(color)) return;
	const [r, g, b] = [1, 3, 5].map((at) => parseInt(color.slice(at, at + 2), 16) / 255);
	let filter = document.getElementById('page-tint');
	if (!filter) {
		const svg = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
		svg.setAttribute('width', '0');
		svg.setAttribute('height', '0');
		svg.style.position = 'absolute';
		filter = document.createElementNS('http://www.w3.org/2000/svg', 'filter');
		filter.id = 'page-tint';
		filter.setAttribute('color-interpolation-filters', 'sRGB');
		filter.append(document.createElementNS('http://www.w3.org/2000/svg', 'feColorMatrix'));
		svg.append(filter);
		document.body.append(svg);
	}
	const row = (t, at) => [0, 0, 0, 0, t].map((value, index) => (index === at ? 1 - t : value)).join(' ');
	filter.firstChild.setAttribute('values', `${row(r, 0)} ${row(g, 1)} ${row(b, 2)} 0 0 0 1 0`);
	document.body.classList.add('tinted');
}

const HANDLERS = {
	'load-document': (data) => loadDocument(data.url),
	'set-page': (data) => {
		const page = Number(data.page);
		if (Number.isInteger(page) && page >= 1 && page <= viewer.pagesCount) viewer.currentPageNumber = page;
	},
	'set-zoom': (data) => setZoom(data.scale),
	'zoom-in': () => zoomBy(ZOOM_STEP),
	'zoom-out': () => zoomBy(1 / ZOOM_STEP),
	'get-text-content': (data) => textContent(Number(data.pageNumber)),
	'set-overlay-mode': (data) => {
		overlay = data.enabled === true;
		document.documentElement.classList.toggle('overlay-mode', overlay);
	},
	'sync-viewport': (data) => {
		if (Number.isFinite(data.scale) && data.scale > 0) viewer.currentScale = data.scale;
		if (Number.isFinite(data.scrollLeft)) container.scrollLeft = data.scrollLeft;
		if (Number.isFinite(data.scrollTop)) container.scrollTop = data.scrollTop;
	},
	// This page is built without a toolbar or sidebar of its own, so there is nothing to hide.
	'hide-toolbar': () => undefined,
	'apply-tint-filter': (data) => applyTint(data.color),
	'update-tint-filter': (data) => applyTint(data.color),
	print: () => window.print()
};

window.addEventListener('message', (event) => {
	if (event.source !== window.parent || event.origin !== ORIGIN) return;
	const data = event.data;
	if (typeof data !== 'object' || data === null || !Object.hasOwn(HANDLERS, data.type)) return;
	void HANDLERS[data.type](data);
});

eventBus.on('pagechanging', ({ pageNumber }) => post('viewer:page-change', { page: pageNumber }));
eventBus.on('pagerendered', ({ pageNumber, cssTransform }) =>
	post('viewer:page-rendered', { pageNumber, cssTransform, timestamp: Date.now() })
);
eventBus.on('scalechanging', queueViewportReport);
container.addEventListener('scroll', queueViewportReport, { passive: true });
document.addEventListener('pointerdown', () => post('viewer:clicked'), { capture: true });

post('viewer:ready');
