import type { DisplayKind } from '$lib/platform/service-bytes';
import { fileIconKind } from './file-icon';
import { fileExtension } from './storage-key';

const TEXT_EXTENSIONS = new Set(['txt', 'csv', 'md', 'log', 'json', 'xml', 'html', 'htm']);

/**
 * How a file is shown inline: PDFs as PDFs, pictures as pictures, anything textual (an HTML page
 * too) as plain text; null when it can only be downloaded.
 */
export function inlineKind(
	fileName: string | null | undefined,
	contentType: string | null | undefined
): DisplayKind | null {
	const icon = fileIconKind(fileName, contentType);
	if (icon === 'pdf') return 'pdf';
	if (icon === 'image') return 'picture';
	const type = (contentType ?? '').toLowerCase();
	return type.startsWith('text/') || TEXT_EXTENSIONS.has(fileExtension(fileName ?? '').toLowerCase()) ? 'text' : null;
}
