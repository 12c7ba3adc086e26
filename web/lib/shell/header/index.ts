export { default as PageHeader } from './PageHeader.svelte';
export type { BreadcrumbItem } from './crumbs';
