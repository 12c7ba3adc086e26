export { default as Badge } from './badge.svelte';
export { BADGE_STYLE_LABELS, BADGE_STYLES, badgeVariants, toBadgeStyle, type BadgeStyle } from './variants';
