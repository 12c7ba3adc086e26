import { variants } from '$lib/utils';

/** The six badge styles configurable status lists choose from, in the order pickers show them. */
export const BADGE_STYLES = ['default', 'secondary', 'destructive', 'warning', 'success', 'outline'] as const;
export type BadgeStyle = (typeof BADGE_STYLES)[number];

export const BADGE_STYLE_LABELS: Record<BadgeStyle, string> = {
	default: 'Default',
	secondary: 'Secondary',
	destructive: 'Destructive',
	warning: 'Warning',
	success: 'Success',
	outline: 'Outline'
};

/** Stored styles come from the service; anything missing or unknown shows as `default`. */
export function toBadgeStyle(value: string | null | undefined): BadgeStyle {
	return (BADGE_STYLES as readonly string[]).includes(value ?? '') ? (value as BadgeStyle) : 'default';
}

export const badgeVariants = variants({
	base: 'focus-visible:ring-ring inline-flex w-fit shrink-0 items-center justify-center gap-1 overflow-hidden rounded-md border px-2 py-0.5 text-xs font-medium whitespace-nowrap transition-colors focus-visible:ring-2 [&>svg]:pointer-events-none [&>svg]:size-3',
	variants: {
		variant: {
			default: 'bg-primary text-primary-foreground border-transparent',
			secondary: 'bg-secondary text-secondary-foreground border-transparent',
			destructive: 'bg-destructive text-destructive-foreground border-transparent',
			warning: 'bg-warning text-warning-foreground border-transparent',
			success: 'bg-success text-success-foreground border-transparent',
			outline: 'text-foreground'
		}
	},
	defaultVariants: { variant: 'default' }
});
