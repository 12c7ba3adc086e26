export { default as ScrollArea } from './scroll-area.svelte';
