import { describe, expect, it } from 'vitest';
import { partCount, partRange, PART_SIZE, usesMultipart } from './multipart-plan';

const MiB = 1024 * 1024;

describe('multipart plan', () => {
	it.each([
		['exactly 524,288,000 bytes', 524_288_000, true, 5],
		['one byte less', 524_287_999, false, 5],
		['250 MiB', 250 * MiB, false, 3],
		['1,000 MiB', 1000 * MiB, true, 10],
		['one byte over 500 MiB', 524_288_001, true, 6]
	])('%s: multipart %s, %i parts', (_name, size, multipart, parts) => {
		expect(usesMultipart(size)).toBe(multipart);
		expect(partCount(size)).toBe(parts);
	});

	it('covers the file with parts of 100 MiB and a short last part', () => {
		const size = 524_288_001;
		const ranges = Array.from({ length: partCount(size) }, (_, i) => partRange(i + 1, size));
		expect(ranges[0]).toEqual({ start: 0, end: PART_SIZE });
		expect(ranges[5]).toEqual({ start: 5 * PART_SIZE, end: size });
		expect(ranges.reduce((sum, range) => sum + range.end - range.start, 0)).toBe(size);
	});
});
