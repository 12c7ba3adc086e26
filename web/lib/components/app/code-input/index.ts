export { default as CodeInput } from './code-input.svelte';
