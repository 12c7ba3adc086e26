import { fileExtension } from '$lib/files/storage-key';

/**
 * Whether opening a register row goes to the viewer page (a model at once, a PDF of exactly one
 * page) rather than the preview dialog. A PDF's page count is asked first; a failed ask gives null.
 */
export function opensInViewer(fileName: string, pages?: { pageCount: number | null; isPDF: boolean } | null): boolean {
	if (fileExtension(fileName).toLowerCase() === 'ifc') return true;
	return !!pages?.isPDF && pages.pageCount === 1;
}
