import { fileExtension } from './storage-key';

const BY_EXTENSION: Readonly<Record<string, string>> = {
	ifc: 'application/ifc',
	pdf: 'application/pdf',
	doc: 'application/msword',
	docx: 'application/vnd.openxmlformats-officedocument.wordprocessingml.document',
	xls: 'application/vnd.ms-excel',
	xlsx: 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
	ppt: 'application/vnd.ms-powerpoint',
	pptx: 'application/vnd.openxmlformats-officedocument.presentationml.presentation',
	txt: 'text/plain',
	csv: 'text/csv',
	jpg: 'image/jpeg',
	jpeg: 'image/jpeg',
	png: 'image/png',
	gif: 'image/gif',
	webp: 'image/webp',
	svg: 'image/svg+xml',
	zip: 'application/zip',
	rar: 'application/x-rar-compressed'
};

export const FALLBACK_CONTENT_TYPE = 'application/octet-stream';

/** The browser's type of the chosen file, else the type its extension stands for. */
export function contentTypeFor(fileName: string, browserType = ''): string {
	if (browserType) return browserType;
	const extension = fileExtension(fileName).toLowerCase();
	return Object.hasOwn(BY_EXTENSION, extension) ? BY_EXTENSION[extension]! : FALLBACK_CONTENT_TYPE;
}
