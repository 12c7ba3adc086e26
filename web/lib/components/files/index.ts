export { default as FileTypeIcon } from './FileTypeIcon.svelte';
export { default as DocumentThumbnail } from './DocumentThumbnail.svelte';
export { default as UploadList } from './UploadList.svelte';
