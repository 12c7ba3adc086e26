export { default as Calendar } from './calendar.svelte';
export { default as RangeCalendar } from './range-calendar.svelte';
