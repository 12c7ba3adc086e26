import type { ClientInit, HandleClientError } from '@sveltejs/kit';
import { interceptServerDataRequests } from '$lib/platform/data-interception';
import { isSuppressedError, UNEXPECTED_ERROR } from '$lib/platform/error-page';
import { isNativePlatform, logPlatformDiagnostics } from '$lib/platform/kind';

export const init: ClientInit = () => {
	logPlatformDiagnostics();
	if (isNativePlatform()) interceptServerDataRequests(window);
};

export const handleError: HandleClientError = ({ error, event, status, message }) => {
	const errorMessage = error instanceof Error ? error.message : String(error);
	console.error('[hooks.client] Error', {
		status,
		message: errorMessage,
		path: event.url.pathname,
		route: event.route.id
	});
	if (isSuppressedError(errorMessage, message)) return { message, suppressed: true };
	return { message: message || UNEXPECTED_ERROR };
};
