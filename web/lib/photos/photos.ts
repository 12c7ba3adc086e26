/** Site photos: which dropped files are photos, counts and the details shown with a photo. */

export interface PhotoFacts {
	dateTaken?: string | null;
	location?: string | null;
	latitude?: number | null;
	longitude?: number | null;
	contentLength?: number | null;
}

/** Only files whose type starts with "image/" are taken. */
export function splitImages<T extends { type: string }>(files: T[]): { images: T[]; skipped: T[] } {
	return {
		images: files.filter((file) => file.type.startsWith('image/')),
		skipped: files.filter((file) => !file.type.startsWith('image/'))
	};
}

export const uploadedText = (count: number) => `Uploaded ${count} photo(s)`;

// A date taken is the camera's local time: shown as it was taken, never moved to a zone.
function takenParts(value: string): Date | null {
	const match = /^(\d{4})-(\d{2})-(\d{2})(?:T(\d{2}):(\d{2})(?::(\d{2}))?)?/.exec(value);
	if (!match) return null;
	const date = new Date(Date.UTC(Number(match[1]), Number(match[2]) - 1, Number(match[3])));
	return Number.isNaN(date.getTime()) ? null : date;
}

/** "9 November 2026" (en-GB long), or nothing. */
export function takenLong(value: string | null | undefined): string | null {
	const date = value ? takenParts(value) : null;
	return date ? new Intl.DateTimeFormat('en-GB', { dateStyle: 'long', timeZone: 'UTC' }).format(date) : null;
}

/** "09/11/2026" (en-GB short), or nothing. */
export function takenShort(value: string | null | undefined): string | null {
	const date = value ? takenParts(value) : null;
	return date ? new Intl.DateTimeFormat('en-GB', { dateStyle: 'short', timeZone: 'UTC' }).format(date) : null;
}

/** The location text, else "latitude, longitude" with five decimals, else nothing. */
export function photoLocation(photo: PhotoFacts): string | null {
	if (photo.location && photo.location.trim()) return photo.location;
	const { latitude, longitude } = photo;
	if (typeof latitude !== 'number' || typeof longitude !== 'number') return null;
	if (!Number.isFinite(latitude) || !Number.isFinite(longitude)) return null;
	return `${latitude.toFixed(5)}, ${longitude.toFixed(5)}`;
}

/** "{x.x} MB" in lists, "{x.xx} MB" in the preview. */
export function megabytes(bytes: number | null | undefined, decimals: 1 | 2): string | null {
	if (typeof bytes !== 'number') return null;
	return `${(bytes / (1024 * 1024)).toFixed(decimals)} MB`;
}
