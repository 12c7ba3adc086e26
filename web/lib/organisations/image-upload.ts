/** The shared rule for logos and profile photos: crop and re-encode (the upload itself is in $lib/api/organisations). */

export type ImageKind = 'logo' | 'avatar';

export function imageExtension(contentType: string): 'png' | 'webp' | 'jpg' {
	if (contentType === 'image/png') return 'png';
	if (contentType === 'image/webp') return 'webp';
	return 'jpg';
}

const DATA_URL = /^data:([^;,]+)?(;base64)?,(.*)$/s;

/** The cropper's output (a data address) as the file to post: "logo.png", "avatar.jpg"… */
export function croppedImageFile(dataUrl: string, kind: ImageKind): File {
	const match = DATA_URL.exec(dataUrl);
	if (!match) throw new Error('The cropped image is not a data address');
	const contentType = match[1] || 'image/jpeg';
	const payload = match[3] ?? '';
	const bytes = match[2]
		? Uint8Array.from(atob(payload), (char) => char.charCodeAt(0))
		: new TextEncoder().encode(decodeURIComponent(payload));
	return new File([bytes], `${kind}.${imageExtension(contentType)}`, { type: contentType });
}

/** What the cropper encodes: PNG and WebP keep their transparency, anything else becomes JPEG. */
export function encodeType(sourceType: string): string {
	return sourceType === 'image/png' || sourceType === 'image/webp' ? sourceType : 'image/jpeg';
}

/** How a cropped picture is encoded: avatars are small JPEGs (longest side 400, quality 0.85). */
export function encoding(kind: ImageKind, sourceType: string): { type: string; quality: number; maxSize: number } {
	if (kind === 'avatar') return { type: 'image/jpeg', quality: 0.85, maxSize: 400 };
	return { type: encodeType(sourceType), quality: 0.9, maxSize: 512 };
}
