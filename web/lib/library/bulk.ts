/** Operations on several entries, one request each: their order and how they are reported. */

export interface Selected {
	id: string;
	type: 'container' | 'item';
	folderId?: string | null;
}

/** Folders first, then files; files inside a selected folder go with it and are not sent. */
export function deletionPlan<T extends Selected>(
	selection: T[],
	insideFolder: (item: T, folderId: string) => boolean
): T[] {
	const folders = selection.filter((entry) => entry.type === 'container');
	const files = selection.filter(
		(entry) => entry.type === 'item' && !folders.some((folder) => insideFolder(entry, folder.id))
	);
	return [...folders, ...files];
}

/** All done: the success text; otherwise "{k} of {n} {verb}" with the failure. */
export function bulkOutcome(done: number, total: number, success: string, failure: string, verb: string) {
	if (done === total) return { ok: true as const, text: success };
	return { ok: false as const, text: `${failure}: ${done} of ${total} ${verb}` };
}
