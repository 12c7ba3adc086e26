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
