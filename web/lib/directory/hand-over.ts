import { goto } from '$app/navigation';
import { withSuccessMessage } from '$lib/api/success-message';

/** After a create action: the current page (or `path`) with the message for its toast and fresh data. */
export function handOverSuccess(message: string, path = window.location.pathname): Promise<void> {
	return goto(withSuccessMessage(path, message), { invalidateAll: true });
}
