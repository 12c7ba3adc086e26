import { clsx, type ClassValue } from 'clsx';
import { twMerge } from 'tailwind-merge';

/** Joins class lists; later Tailwind utilities win over earlier ones of the same kind. */
export function cn(...inputs: ClassValue[]): string {
	return twMerge(clsx(inputs));
}

type VariantClasses = Record<string, Record<string, string>>;

/** The variant names a component takes; each may be left out for its default. */
export type VariantChoice<V extends VariantClasses> = { [K in keyof V]?: keyof V[K] | null };

/**
 * A component's class list from its variants: the base classes, then the chosen (or default) class
 * of each variant, merged with `cn` so that a variant's class wins over a base class of its kind.
 */
export function variants<V extends VariantClasses>(config: {
	base: string;
	variants: V;
	defaultVariants: { [K in keyof V]: keyof V[K] };
}): (choice?: VariantChoice<V>) => string {
	return (choice = {}) =>
		cn(
			config.base,
			Object.keys(config.variants).map(
				(key) => config.variants[key]?.[String(choice[key] ?? config.defaultVariants[key])]
			)
		);
}

/* eslint-disable @typescript-eslint/no-explicit-any */
export type WithoutChild<T> = T extends { child?: any } ? Omit<T, 'child'> : T;
export type WithoutChildren<T> = T extends { children?: any } ? Omit<T, 'children'> : T;
/* eslint-enable @typescript-eslint/no-explicit-any */
export type WithoutChildrenOrChild<T> = WithoutChildren<WithoutChild<T>>;
export type WithElementRef<T, U extends HTMLElement = HTMLElement> = T & { ref?: U | null };
