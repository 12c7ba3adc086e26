import { describe, expect, it } from 'vitest';
import type { Transport, TransportRequest, TransportResponse } from '$lib/platform/upload-transport';
import { storedImageUpload } from './stored-image-upload';

function transportAnswering(status: number, body: unknown): Transport & { sent: TransportRequest[] } {
	const sent: TransportRequest[] = [];
	const answer: TransportResponse = { status, header: () => null, text: async () => JSON.stringify(body) };
	return Object.assign(
		async (request: TransportRequest) => {
			sent.push(request);
			return answer;
		},
		{ sent }
	);
}

describe('storedImageUpload', () => {
	const image = new File(['png'], 'site photo.png', { type: 'image/png' });

	it("stores the image as the project's file and answers its preview address and name", async () => {
		const transport = transportAnswering(200, { documentId: 'D 7' });
		const stored = await storedImageUpload({ projectId: 'P1', organisationId: 'O1' }, transport)(image);
		expect(stored).toEqual({ url: '/api/documents/D%207/download?preview=true', name: 'site photo.png' });
		const url = new URL(transport.sent[0]!.url, 'http://localhost');
		expect(url.pathname).toBe('/api/files/storage');
		expect(url.searchParams.get('key')).toMatch(/^editor-images\/[\w-]{21}-site-photo\.png$/);
		expect(url.searchParams.get('contentType')).toBe('image/png');
		expect([url.searchParams.get('projectId'), url.searchParams.get('organisationId')]).toEqual(['P1', 'O1']);
	});

	it('fails when the storage refuses, so the editor shows its failure text', async () => {
		const upload = storedImageUpload(
			{ projectId: 'P1', organisationId: 'O1' },
			transportAnswering(403, { error: 'Storage limit exceeded' })
		);
		await expect(upload(image)).rejects.toThrow('Storage limit exceeded');
	});
});
