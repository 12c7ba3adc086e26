export { default as FormField, type FormControlProps } from './form-field.svelte';
export { validateForm, type FieldErrors, type Validation } from './validate';
