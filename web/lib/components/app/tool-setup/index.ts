export { default as ToolSetupEmptyState } from './tool-setup-empty-state.svelte';
export { setupItems, settingsHref, type SetupIcon, type SetupToolName, type SetupItem } from './tool-setup';
