import Item from './radio-group-item.svelte';
import Root from './radio-group.svelte';

export { Item, Root };
