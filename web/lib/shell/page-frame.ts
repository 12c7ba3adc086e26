import type { User } from '$lib/api/records';
import type { ContextType } from './context';

/**
 * How a page is framed: inside the full shell, with the sidebar but no user (the "-p/" pages),
 * or full-window without any shell.
 */
export type PageFrame =
	| { kind: 'shell' }
	| { kind: 'sidebar-without-user'; context: Extract<ContextType, 'project' | 'organisation'> }
	| { kind: 'bare' };

export interface FrameInput {
	user: Pick<User, 'verified'> | null | undefined;
	url: Pick<URL, 'pathname' | 'searchParams'>;
	hasError: boolean;
}

const BARE_PREFIXES = ['/public/', '/auth/', '/onboarding'];

function isBarePath(url: FrameInput['url']): boolean {
	const { pathname } = url;
	if (BARE_PREFIXES.some((prefix) => pathname.startsWith(prefix))) return true;
	if (pathname.includes('/view')) return true;
	return pathname === '/add-org' && url.searchParams.has('inline');
}

export function pageFrame({ user, url, hasError }: FrameInput): PageFrame {
	if (user?.verified && !hasError && !isBarePath(url)) return { kind: 'shell' };
	const marker = url.pathname.indexOf('-p/');
	if (marker >= 0) {
		const rest = url.pathname.slice(marker + 3);
		return { kind: 'sidebar-without-user', context: rest.length > 0 ? 'project' : 'organisation' };
	}
	return { kind: 'bare' };
}
