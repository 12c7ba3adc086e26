import { describe, expect, it } from 'vitest';
import { startThumbnail, thumbnailAddress, thumbnailFailed, thumbnailLoaded } from './thumbnail';

describe('thumbnails', () => {
	it.each([
		['image/jpeg', 'loading'],
		['application/pdf', 'loading'],
		['IMAGE/WEBP', 'loading'],
		['image/svg+xml', 'fallback'],
		['application/msword', 'fallback'],
		['', 'fallback']
	])('%s starts %s', (type, phase) => {
		expect(startThumbnail(type).phase).toBe(phase);
	});

	it('retries once, then falls back', () => {
		const first = startThumbnail('image/png');
		const retry = thumbnailFailed(first);
		expect(retry).toEqual({ phase: 'loading', attempt: 2 });
		expect(thumbnailLoaded(retry).phase).toBe('loaded');
		expect(thumbnailFailed(retry).phase).toBe('fallback');
	});

	it('addresses project and organisation documents', () => {
		expect(thumbnailAddress('o1', 'p1', 'd1')).toBe('/api/o1/p1/documents/d1/thumbnail');
		expect(thumbnailAddress('o1', null, 'd/1')).toBe('/api/o1/documents/documents/d%2F1/thumbnail');
	});
});
