/** The shared rule for logos and profile photos: crop, re-encode, post as `file`, bust the cache. */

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
	const bytes = match[2] ? Uint8Array.from(atob(payload), (char) => char.charCodeAt(0)) : new TextEncoder().encode(decodeURIComponent(payload));
	return new File([bytes], `${kind}.${imageExtension(contentType)}`, { type: contentType });
}

/** The returned address with "?t={milliseconds}" so the new picture shows at once instead of a cached one. */
export function freshImageAddress(address: string, now: number = Date.now()): string {
	const base = address.replace(/[?&]t=\d*$/, '');
	return `${base}${base.includes('?') ? '&' : '?'}t=${now}`;
}

export function imageFormData(file: File): FormData {
	const form = new FormData();
	form.append('file', file);
	return form;
}

/** What the cropper encodes: PNG and WebP keep their transparency, anything else becomes JPEG. */
export function encodeType(sourceType: string): string {
	return sourceType === 'image/png' || sourceType === 'image/webp' ? sourceType : 'image/jpeg';
}
