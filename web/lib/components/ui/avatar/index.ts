export { default as Avatar } from './avatar.svelte';
export { initials } from './initials';
