/** The register's rules that do not need the screen: rows, labels, badges and the bulk-action checks. */
import { toBadgeStyle, type BadgeStyle } from '$lib/components/ui/badge';
import type { DocumentRecord, ListEntry, RevisionHistory, RevisionHistoryEntry } from '$lib/api/documents';

type Identified = Pick<DocumentRecord, 'id' | 'documentNumber' | 'documentName'>;

/**
 * The rows the register shows: the current revisions, or with the document history on every
 * revision (older and obsolete ones included).
 */
export function registerRows(
	documents: { data: DocumentRecord[]; allDocuments: DocumentRecord[] } | undefined,
	showAllRevisions: boolean
): DocumentRecord[] {
	if (!documents) return [];
	return showAllRevisions ? documents.allDocuments : documents.data;
}

/** How a document is named in lists and messages: its number, else its title, else its id. */
export function documentLabel(document: Identified): string {
	return document.documentNumber?.trim() || document.documentName?.trim() || document.id;
}

/** The name in the public-link dialog, where an id alone would read badly. */
export function shareLabel(document: Identified): string {
	return document.documentNumber?.trim() || document.documentName?.trim() || `Document ${document.id.slice(0, 8)}`;
}

/** A tile's or page's title: the document's title, else its file name. */
export function documentTitle(document: { documentName?: string | null; fileName?: string | null }): string {
	return document.documentName?.trim() || document.fileName || '';
}

export function statusStyle(statuses: ListEntry[] | undefined, name: string | null | undefined): BadgeStyle {
	const entry = statuses?.find((status) => status.name === name);
	return toBadgeStyle(entry?.documentStatusStyle);
}

/** The revisions listed under a number's revision hover, oldest first. */
export function revisionEntries(history: RevisionHistory | undefined, number: string): RevisionHistoryEntry[] {
	return history?.[number] ?? [];
}

/** The plural "s" of a count in the register's messages. */
export const plural = (n: number) => (n === 1 ? '' : 's');

/**
 * Issued documents (sent in mail) cannot be deleted: when any selected document was issued,
 * nothing is deleted and the message names them; null when all may go.
 */
export function issuedDeleteBlock(selected: (Identified & { hasMail: boolean })[]): string | null {
	const issued = selected.filter((document) => document.hasMail);
	if (issued.length === 0) return null;
	const n = issued.length;
	return `Cannot delete ${n} document${plural(n)} that ${n === 1 ? 'has' : 'have'} been issued in mail transmittals: ${issued
		.map(documentLabel)
		.join(', ')}`;
}

export function isPdf(document: { contentType?: string | null; fileName?: string | null }): boolean {
	return document.contentType === 'application/pdf' || (document.fileName ?? '').toLowerCase().endsWith('.pdf');
}

/** Combining needs PDFs only: the message when some are not, else null. */
export function combineBlock(selected: { contentType?: string | null; fileName?: string | null }[]): string | null {
	const others = selected.filter((document) => !isPdf(document)).length;
	return others > 0 ? `Cannot combine files: ${others} file(s) are not PDFs` : null;
}
