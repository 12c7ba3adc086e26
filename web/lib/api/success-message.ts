/** After a create action a screen may land on `?success={message}`; the message is shown once. */
export const SUCCESS_PARAM = 'success';

/** The message to show and the address without it, or null when there is none. */
export function takeSuccessMessage(url: URL): { message: string; address: URL } | null {
	const message = url.searchParams.get(SUCCESS_PARAM);
	if (message === null || message.trim() === '') return null;
	const address = new URL(url);
	address.searchParams.delete(SUCCESS_PARAM);
	return { message, address };
}

export function withSuccessMessage(path: string, message: string): string {
	const separator = path.includes('?') ? '&' : '?';
	return `${path}${separator}${SUCCESS_PARAM}=${encodeURIComponent(message)}`;
}
