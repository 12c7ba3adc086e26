import { Node, mergeAttributes } from '@tiptap/core';

declare module '@tiptap/core' {
	interface Commands<ReturnType> {
		media: {
			setAudio: (src: string) => ReturnType;
			setVideo: (src: string) => ReturnType;
		};
	}
}

function mediaNode(name: 'audio' | 'video') {
	return Node.create({
		name,
		group: 'block',
		atom: true,
		draggable: true,
		addAttributes() {
			return { src: { default: null } };
		},
		parseHTML() {
			return [{ tag: `${name}[src]` }];
		},
		renderHTML({ HTMLAttributes }) {
			return [
				name,
				mergeAttributes(HTMLAttributes, { controls: 'true', preload: 'metadata', class: `rich-text-${name}` })
			];
		}
	});
}

/** Audio and video blocks that play from an address. */
export const Audio = mediaNode('audio').extend({
	addCommands() {
		return {
			setAudio:
				(src: string) =>
				({ commands }) =>
					commands.insertContent({ type: 'audio', attrs: { src } })
		};
	}
});

export const Video = mediaNode('video').extend({
	addCommands() {
		return {
			setVideo:
				(src: string) =>
				({ commands }) =>
					commands.insertContent({ type: 'video', attrs: { src } })
		};
	}
});
