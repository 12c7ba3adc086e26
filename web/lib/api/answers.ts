/** What every action operation answers. */
export type ActionAnswer<T extends object = Record<never, never>> =
	| ({ success: true; message?: string } & T)
	| { success: false; error?: string; message?: string; details?: unknown };

/** Page-data answers carry `success` plus the screen's own fields. */
export type PageDataAnswer<T extends object> = { success: true } & T;

function textField(value: unknown, key: string): string | undefined {
	if (typeof value !== 'object' || value === null) return undefined;
	const field = (value as Record<string, unknown>)[key];
	return typeof field === 'string' && field.trim() !== '' ? field : undefined;
}

/** The text to show for a failed answer: its `error`, else its `message`, else the caller's own. */
export function failureText(answer: unknown, fallback: string): string {
	return textField(answer, 'error') ?? textField(answer, 'message') ?? fallback;
}

/** Reads a failed response's body for its text; bodies that are not JSON give the fallback. */
export async function responseFailureText(response: Response, fallback: string): Promise<string> {
	try {
		return failureText(await response.json(), fallback);
	} catch {
		return fallback;
	}
}

/** Statuses the client gives a meaning to. */
export const Status = {
	Unauthorised: 401,
	Forbidden: 403,
	NotFound: 404,
	Conflict: 409,
	Gone: 410,
	ServerError: 500
} as const;
