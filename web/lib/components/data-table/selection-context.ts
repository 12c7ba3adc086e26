import type { Component } from 'svelte';

export type SelectionContext =
	| 'directory-people-add'
	| 'directory-people'
	| 'directory'
	| 'organisation-directory-add'
	| 'mail-inbox'
	| 'mail-drafts'
	| 'documents-register'
	| 'documents-temp'
	| 'unknown';

// The organisation's own directory, matched by its whole address: "/directory" also sits inside
// every project directory address, whose actions work on the project.
const ORGANISATION_CONTEXTS: [RegExp, SelectionContext][] = [
	[/^\/[^/]+\/directory\/add\/?$/, 'organisation-directory-add'],
	[/^\/[^/]+\/directory\/?$/, 'directory']
];

// First match wins, so the longer paths come before the paths they contain.
const CONTEXTS: [string, SelectionContext][] = [
	['/directory/people/add', 'directory-people-add'],
	['/directory/people', 'directory-people'],
	['/mail/inbox', 'mail-inbox'],
	['/mail/drafts', 'mail-drafts'],
	['/documents/register', 'documents-register'],
	['/documents/temp', 'documents-temp']
];

export function selectionContext(pathname: string): SelectionContext {
	const organisation = ORGANISATION_CONTEXTS.find(([pattern]) => pattern.test(pathname));
	if (organisation) return organisation[1];
	return CONTEXTS.find(([path]) => pathname.includes(path))?.[1] ?? 'unknown';
}

/** One button of the floating selection bar. */
export interface SelectionAction<Row = unknown> {
	/** A fixed text, or one made from the selected rows ("View Selected (3)"). */
	label: string | ((rows: Row[]) => string);
	icon?: Component;
	run: (rows: Row[]) => void | Promise<void>;
	/** Shown disabled, with this text as its tooltip (a screen another area has yet to build). */
	disabledReason?: string;
}

type ActionSource = (pathname: string) => SelectionAction[];
const registry = new Map<SelectionContext, ActionSource>();

/**
 * The feature that owns a context registers its bulk actions here once; the table offers them
 * whenever rows are selected on a screen of that context.
 */
export function registerSelectionActions<Row>(
	context: Exclude<SelectionContext, 'unknown'>,
	source: (pathname: string) => SelectionAction<Row>[]
): void {
	registry.set(context, source as ActionSource);
}

export function selectionActions(pathname: string): SelectionAction[] {
	const context = selectionContext(pathname);
	return context === 'unknown' ? [] : (registry.get(context)?.(pathname) ?? []);
}
