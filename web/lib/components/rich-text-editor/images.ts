/** What the file storage answers for a stored image. */
export type UploadedImage = { url: string; name?: string };
export type ImageUpload = (file: File) => Promise<UploadedImage>;

export const UPLOAD_LIMIT_MB = 5;
export const EMBED_LIMIT_MB = 2;
export const UPLOADING_TEXT = '🔄 Uploading image...';
export const UPLOAD_FAILED_TEXT = '❌ Failed to upload image. Please try again.';
export const UPLOAD_FAILED_ALERT = 'Failed to upload image. Please try again.';

const megabytes = (file: File) => file.size / 1024 / 1024;

/** Why an image may not go into the content, or null when it may. */
export function imageRefusal(file: File, canUpload: boolean): string | null {
	const size = megabytes(file);
	if (canUpload) {
		return size > UPLOAD_LIMIT_MB
			? `Image too large! File size: ${size.toFixed(4)} MB. Maximum allowed: ${UPLOAD_LIMIT_MB} MB`
			: null;
	}
	return size > EMBED_LIMIT_MB ? `too large image! filesize: ${size.toFixed(4)} mb` : null;
}

export function imageFiles(list: FileList | null | undefined): File[] {
	return Array.from(list ?? []).filter((file) => file.type.startsWith('image/'));
}

export function readAsDataUrl(file: File): Promise<string> {
	return new Promise((resolve, reject) => {
		const reader = new FileReader();
		reader.onload = () => resolve(String(reader.result));
		reader.onerror = () => reject(reader.error ?? new Error('Could not read the image'));
		reader.readAsDataURL(file);
	});
}
