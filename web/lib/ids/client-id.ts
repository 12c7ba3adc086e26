import { nanoid } from 'nanoid';

/** Ids the client makes (upload ids, tab ids, new list entries): 21 URL-safe characters from a cryptographic source. */
export function clientId(): string {
	return nanoid(21);
}

export const CLIENT_ID_PATTERN = /^[A-Za-z0-9_-]{21}$/;
