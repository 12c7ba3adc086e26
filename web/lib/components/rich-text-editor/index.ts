export { default as RichTextEditor } from './rich-text-editor.svelte';
export { default as RichTextView } from './rich-text-view.svelte';
export type { ImageUpload, UploadedImage } from './images';
export { storedImageUpload } from './stored-image-upload';
