import { describe, expect, it } from 'vitest';
import { freshImageAddress } from '$lib/api/organisations';
import { croppedImageFile, encodeType, encoding, imageExtension } from './image-upload';

describe('image upload rule', () => {
	it.each([
		['image/png', 'png'],
		['image/webp', 'webp'],
		['image/jpeg', 'jpg'],
		['image/gif', 'jpg']
	])('%s files end in .%s', (type, ext) => {
		expect(imageExtension(type)).toBe(ext);
	});

	it('turns the cropper output into the posted file', async () => {
		const png = croppedImageFile('data:image/png;base64,iVBORw0KGgo=', 'logo');
		expect([png.name, png.type, png.size]).toEqual(['logo.png', 'image/png', 8]);
		expect(Array.from(new Uint8Array(await png.arrayBuffer())).slice(0, 4)).toEqual([0x89, 0x50, 0x4e, 0x47]);
		expect(croppedImageFile('data:image/jpeg;base64,/9j/', 'avatar').name).toBe('avatar.jpg');
		expect(() => croppedImageFile('https://example.com/a.png', 'logo')).toThrow();
	});

	it('re-encodes everything but PNG and WebP as JPEG', () => {
		expect(['image/png', 'image/webp', 'image/gif', 'image/heic'].map(encodeType)).toEqual([
			'image/png',
			'image/webp',
			'image/jpeg',
			'image/jpeg'
		]);
	});

	it('makes an avatar a JPEG of at most 400 pixels, whatever it was', () => {
		expect(encoding('avatar', 'image/png')).toEqual({ type: 'image/jpeg', quality: 0.85, maxSize: 400 });
		expect(encoding('logo', 'image/png')).toEqual({ type: 'image/png', quality: 0.9, maxSize: 512 });
	});

	it.each([
		['/api/organisations/image/organisations/o1/logo.png', '/api/organisations/image/organisations/o1/logo.png?t=1700'],
		['/api/organisations/image/o1.png?t=1500', '/api/organisations/image/o1.png?t=1700'],
		['https://cdn.example.com/a.png?sig=1', 'https://cdn.example.com/a.png?sig=1&t=1700']
	])('%s becomes %s', (address, fresh) => {
		expect(freshImageAddress(address, 1700)).toBe(fresh);
	});
});
