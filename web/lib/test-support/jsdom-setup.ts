// Layout APIs jsdom does not implement; components call them, tests don't measure them.
if (!Element.prototype.scrollIntoView) Element.prototype.scrollIntoView = () => {};
if (!('ResizeObserver' in globalThis)) {
	globalThis.ResizeObserver = class {
		observe() {}
		unobserve() {}
		disconnect() {}
	};
}
if (!document.elementFromPoint) document.elementFromPoint = () => null;
if (!Range.prototype.getClientRects) {
	Range.prototype.getClientRects = () =>
		({ length: 0, item: () => null, [Symbol.iterator]: [][Symbol.iterator] }) as unknown as DOMRectList;
	Range.prototype.getBoundingClientRect = () => new DOMRect();
}
if (!('ClipboardEvent' in globalThis)) {
	globalThis.ClipboardEvent = class extends Event {
		clipboardData: DataTransfer | null = null;
	} as unknown as typeof ClipboardEvent;
}
