export { default as Button, type ButtonProps } from './button.svelte';
export { buttonVariants, type ButtonSize, type ButtonVariant } from './variants';
