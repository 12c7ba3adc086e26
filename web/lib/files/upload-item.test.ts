import { describe, expect, it } from 'vitest';
import { createUploadItem, recordProgress, runUpload } from './upload-item';
import type { Transport } from '$lib/platform/upload-transport';

const file = new File(['0123456789'], 'a.pdf', { type: 'application/pdf' });
const target = { key: 'documents/x-a.pdf', projectId: 'p', organisationId: 'o' };

describe('upload item', () => {
	it('computes progress and speed between reports and skips reports in the same millisecond', () => {
		const item = createUploadItem(file, 'ID');
		item.lastTime = 1000;
		recordProgress(item, 4, 10, 1500);
		expect(item).toMatchObject({ progress: 40, speed: 8, lastLoaded: 4, lastTime: 1500 });
		recordProgress(item, 6, 10, 1500);
		expect(item).toMatchObject({ progress: 40, lastLoaded: 4 });
		recordProgress(item, 10, 10, 2500);
		expect(item).toMatchObject({ progress: 100, speed: 6 });
		recordProgress(item, 0, null, 3000);
		expect(item.progress).toBe(-1);
	});

	it('records the stored document, a failure and a cancellation', async () => {
		const stored: Transport = async () => ({
			status: 200,
			header: () => null,
			text: async () => '{"documentId":"D1"}'
		});
		const done = createUploadItem(file);
		await expect(runUpload(done, file, target, stored)).resolves.toEqual({ documentId: 'D1' });
		expect(done).toMatchObject({ status: 'done', documentId: 'D1', progress: 100, error: '' });

		const refused: Transport = async () => ({ status: 413, header: () => null, text: async () => '' });
		const failed = createUploadItem(file);
		await expect(runUpload(failed, file, target, refused)).resolves.toBeNull();
		expect(failed).toMatchObject({ status: 'failed', error: 'Upload failed: 413', documentId: '' });

		const cancelled = createUploadItem(file);
		cancelled.controller.abort();
		await runUpload(cancelled, file, target, stored);
		expect(cancelled).toMatchObject({ status: 'cancelled', error: 'Upload cancelled' });
	});
});
