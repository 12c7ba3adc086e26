export { default as Combobox } from './combobox.svelte';
export { groupOptions, type ComboboxOption, type OptionGroup } from './types';
