import { variants, type VariantChoice } from '$lib/utils';

const buttonClasses = {
	base: "focus-visible:ring-ring focus-visible:ring-offset-background inline-flex shrink-0 cursor-pointer items-center justify-center gap-2 rounded-md text-sm font-medium whitespace-nowrap transition-colors outline-none select-none focus-visible:ring-2 focus-visible:ring-offset-2 disabled:pointer-events-none disabled:opacity-50 aria-disabled:pointer-events-none aria-disabled:opacity-50 [&_svg]:pointer-events-none [&_svg]:shrink-0 [&_svg:not([class*='size-'])]:size-4",
	variants: {
		variant: {
			default: 'bg-primary text-primary-foreground hover:bg-primary/90 shadow-xs',
			destructive: 'bg-destructive text-destructive-foreground hover:bg-destructive/90 shadow-xs',
			outline: 'bg-background hover:bg-accent hover:text-accent-foreground border-input border shadow-xs',
			secondary: 'bg-secondary text-secondary-foreground hover:bg-secondary/80 shadow-xs',
			ghost: 'hover:bg-accent hover:text-accent-foreground',
			link: 'text-primary underline-offset-4 hover:underline'
		},
		size: {
			default: 'h-9 px-4 py-2 has-[>svg]:px-3',
			sm: 'h-8 gap-1.5 rounded-md px-3 has-[>svg]:px-2.5',
			lg: 'h-10 rounded-md px-6 has-[>svg]:px-4',
			icon: 'size-9',
			'icon-sm': 'size-8'
		}
	},
	defaultVariants: { variant: 'default', size: 'default' }
} as const;

export const buttonVariants = variants(buttonClasses);

type ButtonChoice = VariantChoice<(typeof buttonClasses)['variants']>;
export type ButtonVariant = ButtonChoice['variant'];
export type ButtonSize = ButtonChoice['size'];
