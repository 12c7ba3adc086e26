declare global {
	namespace App {
		interface Error {
			message: string;
			/** Expected leftovers of missing server data on native kinds: no error page. */
			suppressed?: boolean;
		}
	}
}

export {};
