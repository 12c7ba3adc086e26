import { fileExtension } from './storage-key';

export type FileIconKind = 'pdf' | 'spreadsheet' | 'word' | 'presentation' | 'image' | 'model' | 'generic';

const RULES: { kind: Exclude<FileIconKind, 'generic'>; extensions: string[]; typeParts: string[] }[] = [
	{ kind: 'pdf', extensions: ['pdf'], typeParts: ['pdf'] },
	{
		kind: 'spreadsheet',
		extensions: ['xlsx', 'xls', 'csv', 'xlsm', 'xlsb'],
		typeParts: ['excel', 'xlsx', 'xls', 'spreadsheet']
	},
	{ kind: 'word', extensions: ['docx', 'doc'], typeParts: ['word', 'docx', 'msword'] },
	{ kind: 'presentation', extensions: ['pptx', 'ppt'], typeParts: ['powerpoint', 'pptx', 'presentation'] },
	{ kind: 'image', extensions: ['jpg', 'jpeg', 'png', 'gif', 'bmp', 'webp', 'svg'], typeParts: ['image/'] },
	{ kind: 'model', extensions: ['ifc'], typeParts: ['ifc'] }
];

/** By the name's extension first, then by the content type. */
export function fileIconKind(
	fileName: string | null | undefined,
	contentType: string | null | undefined
): FileIconKind {
	const extension = fileExtension(fileName ?? '').toLowerCase();
	const byExtension = RULES.find((rule) => rule.extensions.includes(extension));
	if (byExtension) return byExtension.kind;
	const type = (contentType ?? '').toLowerCase();
	return RULES.find((rule) => rule.typeParts.some((part) => type.includes(part)))?.kind ?? 'generic';
}
