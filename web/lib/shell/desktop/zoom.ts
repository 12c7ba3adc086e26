export const ZOOM_MIN = 0.5;
export const ZOOM_MAX = 2;
export const ZOOM_DEFAULT = 1;

/** One step up, rounded to a tenth; null when already at the top. */
export function zoomInStep(level: number): number | null {
	if (level >= ZOOM_MAX) return null;
	return Math.min(ZOOM_MAX, Math.round((level + 0.1) * 10) / 10);
}

/** One step down, rounded to a tenth; null when already at the bottom. */
export function zoomOutStep(level: number): number | null {
	if (level <= ZOOM_MIN) return null;
	return Math.max(ZOOM_MIN, Math.round((level - 0.1) * 10) / 10);
}

/**
 * The window's one zoom level, shared by the View menu and the keyboard so that each step
 * starts from what the user sees.
 */
export class WindowZoom {
	level = ZOOM_DEFAULT;

	constructor(private readonly apply: (factor: number) => Promise<unknown>) {}

	zoomIn(): Promise<void> {
		return this.set(zoomInStep(this.level));
	}

	zoomOut(): Promise<void> {
		return this.set(zoomOutStep(this.level));
	}

	reset(): Promise<void> {
		return this.set(ZOOM_DEFAULT);
	}

	private async set(level: number | null): Promise<void> {
		if (level === null) return;
		this.level = level;
		await this.apply(level);
	}
}
