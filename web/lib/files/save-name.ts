// Path separators, characters no file system takes, and control characters.
const NOT_IN_FILE_NAMES = /[/\\<>:"|?*\p{Cc}]/gu;

/**
 * A name that is safe to save under: only its last path component, without characters that
 * file systems refuse, without leading dots or trailing dots and blanks.
 */
export function saveName(name: string | null | undefined, fallback = 'download'): string {
	const lastComponent = (name ?? '').split(/[/\\]/).pop() ?? '';
	const cleaned = lastComponent
		.replace(NOT_IN_FILE_NAMES, '_')
		.replace(/^[.\s]+/, '')
		.replace(/[.\s]+$/, '');
	return cleaned === '' || /^_+$/.test(cleaned) ? fallback : cleaned;
}

function decodeExtended(value: string): string | undefined {
	// RFC 5987: charset'language'percent-encoded-bytes
	const match = /^([\w!#$%&+^`{}~-]*)'[\w-]*'(.*)$/.exec(value);
	if (!match || (match[1]!.toLowerCase() !== 'utf-8' && match[1] !== '')) return undefined;
	try {
		return decodeURIComponent(match[2]!);
	} catch {
		return undefined;
	}
}

/**
 * The file name a Content-Disposition header offers (`filename*=` preferred over `filename=`),
 * made safe to save under, or the fallback.
 */
export function fileNameFromContentDisposition(header: string | null | undefined, fallback: string): string {
	if (!header) return fallback;
	const extended = /filename\*\s*=\s*("?)([^";]+)\1/i.exec(header);
	const decoded = extended ? decodeExtended(extended[2]!.trim()) : undefined;
	if (decoded) return saveName(decoded, fallback);
	const quoted = /filename\s*=\s*"((?:[^"\\]|\\.)*)"/i.exec(header);
	if (quoted) return saveName(quoted[1]!.replace(/\\(.)/g, '$1'), fallback);
	const bare = /filename\s*=\s*([^;]+)/i.exec(header);
	return bare ? saveName(bare[1]!.trim(), fallback) : fallback;
}
