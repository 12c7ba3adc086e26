const MiB = 1024 * 1024;

/** Files this large never travel as one request. */
export const MULTIPART_THRESHOLD = 500 * MiB;
export const PART_SIZE = 100 * MiB;

export function usesMultipart(size: number): boolean {
	return size >= MULTIPART_THRESHOLD;
}

export function partCount(size: number): number {
	return Math.ceil(size / PART_SIZE);
}

/** Byte range [start, end) of part `partNumber` (1-based). */
export function partRange(partNumber: number, size: number): { start: number; end: number } {
	const start = (partNumber - 1) * PART_SIZE;
	return { start, end: Math.min(partNumber * PART_SIZE, size) };
}
