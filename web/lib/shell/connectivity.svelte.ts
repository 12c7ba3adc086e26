export interface ConnectivityEffects {
	wentOnline(): void;
	wentOffline(): void;
}

type EventSource = Pick<Window, 'addEventListener' | 'removeEventListener'>;

/** The browser's online state; tells the effects about each change after the first known state. */
export class Connectivity {
	isOnline = $state(true);
	connectionType = $state<'unknown' | 'none'>('unknown');
	initialized = $state(false);

	/** Starts listening; the returned function stops and resets the state. */
	start(source: EventSource, online: boolean, effects: ConnectivityEffects): () => void {
		this.set(online);
		this.initialized = true;
		const onOnline = () => this.change(true, effects);
		const onOffline = () => this.change(false, effects);
		source.addEventListener('online', onOnline);
		source.addEventListener('offline', onOffline);
		return () => {
			source.removeEventListener('online', onOnline);
			source.removeEventListener('offline', onOffline);
			this.set(true);
			this.initialized = false;
		};
	}

	private change(online: boolean, effects: ConnectivityEffects): void {
		if (online === this.isOnline) return;
		this.set(online);
		if (online) effects.wentOnline();
		else effects.wentOffline();
	}

	private set(online: boolean): void {
		this.isOnline = online;
		this.connectionType = online ? 'unknown' : 'none';
	}
}
