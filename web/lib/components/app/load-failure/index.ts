export { default as LoadFailure } from './load-failure.svelte';
