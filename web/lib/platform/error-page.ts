import { isNativePlatform } from './kind';

export interface ErrorCopy {
	heading: string;
	sentence: string;
}

const COPY: Record<number, ErrorCopy> = {
	404: { heading: 'Page Not Found', sentence: "The page you're looking for doesn't exist." },
	403: { heading: 'Access Denied', sentence: "You don't have permission to access this resource." },
	410: { heading: 'Link Expired', sentence: 'This link has expired and is no longer accessible.' },
	500: { heading: 'Server Error', sentence: 'Something went wrong. Please try again later.' }
};

const OTHER: ErrorCopy = {
	heading: 'Something went wrong',
	sentence: 'Please try again or contact support if the problem persists.'
};

export function errorCopy(status: number): ErrorCopy {
	return COPY[status] ?? OTHER;
}

/** On native kinds a 500 usually means an expired session: go to sign-in, unless already there. */
export function shouldRedirectToSignIn(status: number, pathname: string, native = isNativePlatform()): boolean {
	return native && status === 500 && pathname !== '/auth' && !pathname.startsWith('/auth/');
}

/**
 * Missing server data on native kinds surfaces as JSON parse errors or "Not Found";
 * those are expected and get no error page.
 */
export function isSuppressedError(message: string, pageMessage: string, native = isNativePlatform()): boolean {
	if (!native) return false;
	return (
		message.includes('Unexpected end of JSON') ||
		message.includes('Unexpected token') ||
		pageMessage.includes('Not Found')
	);
}

export const UNEXPECTED_ERROR = 'An unexpected error occurred';
