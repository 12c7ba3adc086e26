import type { DownloadEvent, UpdateInfo } from './host';

export type UpdateState =
	| { status: 'idle' }
	| { status: 'checking' }
	| { status: 'available'; version: string; body: string; currentVersion: string }
	| { status: 'downloading'; progress: number; total: number }
	| { status: 'ready' }
	| { status: 'error'; message: string };

export interface UpdaterHost {
	checkForUpdate(): Promise<UpdateInfo | null>;
	downloadAndInstall(onEvent: (event: DownloadEvent) => void): Promise<void>;
	restart(): Promise<unknown>;
}

/** The window's update check and install; subscribers hear every state change. */
export class Updater {
	private current: UpdateState = { status: 'idle' };
	private pending: UpdateInfo | null = null;
	private readonly listeners = new Set<(state: UpdateState) => void>();

	constructor(private readonly host: UpdaterHost) {}

	get state(): UpdateState {
		return this.current;
	}

	subscribe(listener: (state: UpdateState) => void): () => void {
		this.listeners.add(listener);
		return () => this.listeners.delete(listener);
	}

	/** A failed check is silent: it counts as no update. */
	async check(): Promise<void> {
		this.publish({ status: 'checking' });
		try {
			const update = await this.host.checkForUpdate();
			this.pending = update ?? null;
			if (!update) {
				this.publish({ status: 'idle' });
				return;
			}
			this.publish({
				status: 'available',
				version: update.version,
				body: update.body ?? '',
				currentVersion: update.currentVersion
			});
		} catch (error) {
			console.error('Update check failed:', error);
			this.publish({ status: 'idle' });
		}
	}

	async downloadAndInstall(): Promise<void> {
		if (!this.pending) {
			this.publish({ status: 'idle' });
			return;
		}
		let progress = 0;
		let total = 0;
		try {
			await this.host.downloadAndInstall((event) => {
				if (event.event === 'Started') {
					total = event.data?.contentLength ?? 0;
					progress = 0;
					this.publish({ status: 'downloading', progress, total });
				} else if (event.event === 'Progress') {
					progress += event.data.chunkLength;
					this.publish({ status: 'downloading', progress, total });
				}
				// "Finished" only ends the transfer: the package is still to be verified and installed,
				// and "Restart Now" before that would restart the old version.
			});
			this.publish({ status: 'ready' });
		} catch (error) {
			const message = error instanceof Error && error.message ? error.message : 'Download failed';
			this.publish({ status: 'error', message });
		}
	}

	async relaunch(): Promise<void> {
		try {
			await this.host.restart();
		} catch (error) {
			console.error('Relaunch failed:', error);
		}
	}

	private publish(state: UpdateState): void {
		this.current = state;
		for (const listener of this.listeners) listener(state);
	}
}

/** Whole percent of the download; 0 while the size is unknown. */
export function downloadPercent(progress: number, total: number): number {
	return total > 0 ? Math.round((progress / total) * 100) : 0;
}
