/** Texts of the public share pages: who shared, plurals, dates (en-GB). */
import type { SharedBy } from '$lib/api/public-links';

export function plural(count: number, word: string): string {
	return `${count} ${word}${count === 1 ? '' : 's'}`;
}

/** The creator's name, else their e-mail address, else "Unknown". */
export function sharedByName(person: SharedBy | null | undefined): string {
	const name = [person?.firstName, person?.lastName].filter((part) => part && part.trim()).join(' ');
	return name || person?.email || 'Unknown';
}

/** "17 Dec 2026"; an unreadable date stays as it came. */
export function shareDate(iso: string, timeZone?: string): string {
	const date = new Date(iso);
	if (Number.isNaN(date.getTime())) return iso;
	return new Intl.DateTimeFormat('en-GB', { dateStyle: 'medium', timeZone }).format(date);
}

/** "Accessed 1 time", "Accessed 3 times". */
export const accessedText = (count: number) => `Accessed ${plural(count, 'time')}`;

/** What a share link holds: "2 documents", "1 folder", "1 document and 2 folders". */
export function sharedItemsText(documents: number, folders: number): string {
	if (documents > 0 && folders > 0) return `${plural(documents, 'document')} and ${plural(folders, 'folder')}`;
	if (folders > 0) return plural(folders, 'folder');
	return plural(documents, 'document');
}
