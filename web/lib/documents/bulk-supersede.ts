/**
 * Bulk supersede: a new revision for each selected document, each with its own file. A run stops
 * at the first failure; documents already superseded are marked done and skipped when the user
 * presses again, so a retry never registers a revision twice.
 */
import type { DocumentLists, DocumentRecord, ListEntry, NewRevisionBody } from '$lib/api/documents';
import { nextRevision } from './revision';

export interface SupersedeEntry {
	document: DocumentRecord;
	revision: string;
	statusId: string | null;
	disciplineId: string | null;
	/** "YYYY-MM-DD", or "" for none (the service then takes today). */
	date: string;
	file: File | null;
	done: boolean;
}

const idByName = (entries: ListEntry[] | undefined, name: string | null) =>
	(name ? entries?.find((entry) => entry.name === name)?.id : undefined) ?? null;

/** Each document gets its next revision and today's date; status and discipline chosen by name. */
export function initialEntries(
	documents: DocumentRecord[],
	lists: Partial<DocumentLists>,
	today: string
): SupersedeEntry[] {
	return documents.map((document) => ({
		document,
		revision: nextRevision(document.revision ?? ''),
		statusId: idByName(lists.documentStatuses, document.status),
		disciplineId: idByName(lists.documentDisciplines, document.discipline),
		date: today,
		file: null,
		done: false
	}));
}

/** Files dropped together go, in order, to the documents still without one; the rest stay out. */
export function assignFiles(
	entries: SupersedeEntry[],
	files: File[]
): { entries: SupersedeEntry[]; unassigned: File[] } {
	const queue = [...files];
	const next = entries.map((entry) =>
		entry.file || entry.done || queue.length === 0 ? entry : { ...entry, file: queue.shift()! }
	);
	return { entries: next, unassigned: queue };
}

/** Moves a slot's file onto another slot; a file already there goes back to the first slot. */
export function moveFile(entries: SupersedeEntry[], from: number, to: number): SupersedeEntry[] {
	if (from === to || !entries[from]?.file || !entries[to]) return entries;
	const next = [...entries];
	const moving = next[from]!.file;
	next[from] = { ...next[from]!, file: next[to]!.file };
	next[to] = { ...next[to]!, file: moving };
	return next;
}

/** Why a run may not start, or null. Documents already superseded need no file. */
export function startBlock(entries: SupersedeEntry[]): string | null {
	const open = entries.filter((entry) => !entry.done);
	if (!open.some((entry) => entry.file)) return 'Please assign at least one file to a document';
	if (open.some((entry) => !entry.file)) return `Please assign files to all ${open.length} documents`;
	return null;
}

/** What registering an entry's new revision sends, once its file is stored. */
export function newRevisionBody(
	entry: SupersedeEntry,
	storedId: string,
	lists: Partial<DocumentLists>,
	organisationId: string,
	now: Date = new Date()
): NewRevisionBody {
	const { document } = entry;
	return {
		documentId: storedId,
		documentNumber: document.documentNumber,
		title: document.documentName,
		revision: entry.revision,
		typeId: idByName(lists.documentTypes, document.type),
		statusId: entry.statusId,
		disciplineId: entry.disciplineId,
		authorOrganisationId: null,
		notes: '',
		revisionDate: entry.date ? new Date(`${entry.date}T00:00:00`).toISOString() : now.toISOString(),
		registered: 1,
		organisationId
	};
}

export interface SupersedeSteps {
	/** Stores the file; answers the stored file's id or throws with the text to show. */
	store(entry: SupersedeEntry): Promise<string>;
	/** Registers the new revision; throws with the text to show. */
	register(entry: SupersedeEntry, storedId: string): Promise<void>;
	onProgress?(entry: SupersedeEntry): void;
}

export type SupersedeOutcome =
	| { ok: true; entries: SupersedeEntry[]; superseded: number }
	| { ok: false; entries: SupersedeEntry[]; superseded: number; total: number; message: string };

/** Supersedes the entries not yet done, in order, until one fails. */
export async function runSupersede(entries: SupersedeEntry[], steps: SupersedeSteps): Promise<SupersedeOutcome> {
	const next = [...entries];
	for (let index = 0; index < next.length; index++) {
		const entry = next[index]!;
		if (entry.done) continue;
		try {
			steps.onProgress?.(entry);
			const storedId = await steps.store(entry);
			await steps.register(entry, storedId);
			next[index] = { ...entry, done: true };
		} catch (error) {
			const message = error instanceof Error && error.message ? error.message : 'Failed to supersede documents';
			const superseded = next.filter((item) => item.done).length;
			return { ok: false, entries: next, superseded, total: next.length, message };
		}
	}
	return { ok: true, entries: next, superseded: next.length };
}
