export { default as DatePicker } from './date-picker.svelte';
export { default as DateRangePicker, type IsoDateRange } from './date-range-picker.svelte';
export { formatCalendarDate, fromIsoDate, toIsoDate } from './iso-date';
