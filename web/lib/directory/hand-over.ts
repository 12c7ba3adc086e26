import { goto } from '$app/navigation';
import { withSuccessMessage } from '$lib/api/success-message';

/** After a create action: the current page again, with the message for its toast and fresh data. */
export function handOverSuccess(message: string): Promise<void> {
	return goto(withSuccessMessage(window.location.pathname, message), { invalidateAll: true });
}
