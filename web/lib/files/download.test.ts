import { afterEach, describe, expect, it, vi } from 'vitest';
import { downloadDocumentsZip, ZIP_FAILED } from './download';

describe('ZIP download', () => {
	afterEach(() => {
		vi.unstubAllGlobals();
		vi.restoreAllMocks();
	});

	it.each([
		['a refusal with a reason', async () => Response.json({ message: 'Document d9 is not yours' }, { status: 403 })],
		['a refusal without one', async () => new Response('', { status: 500 })],
		['an unreachable service', async () => Promise.reject(new TypeError('Failed to fetch'))]
	])('fails with the fixed text on %s', async (_name, answer) => {
		vi.stubGlobal('fetch', vi.fn(answer));
		vi.spyOn(console, 'warn').mockImplementation(() => undefined);
		await expect(downloadDocumentsZip(['d9'])).rejects.toThrow(ZIP_FAILED);
	});
});
