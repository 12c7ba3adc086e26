import { lookupUser, type LookupAnswer, type LookupScope } from '$lib/api/directory';
import { lookupEmail, type LookupState } from './account-forms';

const DELAY_MS = 500;

/**
 * The e-mail lookup of the add dialogs: 500 ms after the last keystroke of a complete address;
 * an empty or incomplete address clears the result, and so does a failed lookup.
 */
export class EmailLookup implements LookupState {
	looking = $state(false);
	result = $state<LookupAnswer | null>(null);
	#timer: ReturnType<typeof setTimeout> | undefined;
	#request: AbortController | undefined;
	#scope: () => LookupScope;

	constructor(scope: () => LookupScope) {
		this.#scope = scope;
	}

	typed(text: string): void {
		this.cancel();
		const email = lookupEmail(text);
		if (!email) {
			this.result = null;
			return;
		}
		this.#timer = setTimeout(() => void this.#run(email), DELAY_MS);
	}

	async #run(email: string): Promise<void> {
		const request = new AbortController();
		this.#request = request;
		this.looking = true;
		const answer = await lookupUser(email, this.#scope(), request.signal);
		if (request.signal.aborted) return;
		this.looking = false;
		this.result = answer;
	}

	/** Stops a waiting or running lookup and keeps the result shown. */
	cancel(): void {
		clearTimeout(this.#timer);
		this.#request?.abort();
		this.looking = false;
	}

	reset(): void {
		this.cancel();
		this.result = null;
	}
}
