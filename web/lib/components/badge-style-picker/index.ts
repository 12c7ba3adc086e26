export { default as BadgeStylePicker } from './badge-style-picker.svelte';
