import { describe, expect, it } from 'vitest';
import { megabytes, photoLocation, splitImages, takenLong, takenShort, uploadedText } from './photos';

describe('photos', () => {
	it('takes only images and counts what was uploaded', () => {
		const files = [
			{ name: 'a.jpg', type: 'image/jpeg' },
			{ name: 'notes.txt', type: 'text/plain' },
			{ name: 'b.heic', type: 'image/heic' }
		];
		const { images, skipped } = splitImages(files);
		expect(images.map((file) => file.name)).toEqual(['a.jpg', 'b.heic']);
		expect(skipped.map((file) => file.name)).toEqual(['notes.txt']);
		expect(uploadedText(images.length)).toBe('Uploaded 2 photo(s)');
	});

	it.each([
		['2026-11-09T23:42:31', '9 November 2026', '09/11/2026'],
		['2026-01-01T00:00:00', '1 January 2026', '01/01/2026'],
		[null, null, null],
		['taken', null, null]
	])('date taken %s reads %s', (value, long, short) => {
		expect(takenLong(value)).toBe(long);
		expect(takenShort(value)).toBe(short);
	});

	it.each([
		[{ latitude: -33.867851, longitude: 151.2073249 }, '-33.86785, 151.20732'],
		[{ location: 'Level 1 east', latitude: 1, longitude: 2 }, 'Level 1 east'],
		[{ latitude: 10 }, null],
		[{}, null]
	])('location of %j is %s', (photo, shown) => {
		expect(photoLocation(photo)).toBe(shown);
	});

	it('sizes in megabytes', () => {
		expect(megabytes(1572864, 1)).toBe('1.5 MB');
		expect(megabytes(1572864, 2)).toBe('1.50 MB');
		expect(megabytes(undefined, 1)).toBeNull();
	});
});
