import { mergeAttributes } from '@tiptap/core';
import Image from '@tiptap/extension-image';
import { showServiceBytes } from '$lib/platform/service-bytes';

/**
 * The image node, shown through the request layer when its picture is the service's (the
 * desktop's web view has no session cookie). The document keeps the real address; only the
 * element on screen shows the loaded copy.
 */
export const ServiceImage = Image.extend({
	addNodeView() {
		return ({ node, HTMLAttributes }) => {
			const image = document.createElement('img');
			for (const [name, value] of Object.entries(mergeAttributes(this.options.HTMLAttributes, HTMLAttributes))) {
				if (name !== 'src' && value != null) image.setAttribute(name, String(value));
			}
			const address = typeof node.attrs.src === 'string' ? node.attrs.src : '';
			const stop = address
				? showServiceBytes(address, 'picture', { ready: (src) => (image.src = src), failed: () => undefined })
				: () => undefined;
			return {
				dom: image,
				// Any change of address or attributes builds a new element.
				update: (updated) => updated.sameMarkup(node),
				destroy: stop
			};
		};
	}
});
