import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { PART_SIZE } from './multipart-plan';
import type { Transport, TransportRequest, TransportResponse } from '$lib/platform/upload-transport';
import { PART_RETRY_DELAYS_MS, uploadFile, type UploadSource } from './upload';

const target = { key: 'documents/ID-a b.pdf', projectId: 'p 1', organisationId: 'o&1' };

function answer(status: number, body: unknown = '', headers: Record<string, string> = {}): TransportResponse {
	return {
		status,
		header: (name) => headers[name] ?? headers[name.toLowerCase()] ?? null,
		text: async () => (typeof body === 'string' ? body : JSON.stringify(body))
	};
}

/** A file of any size whose slices are tiny stand-ins that remember their range. */
function bigFile(size: number, name = 'big.ifc', type = ''): UploadSource & { slices: [number, number][] } {
	const slices: [number, number][] = [];
	return {
		name,
		size,
		type,
		slices,
		slice(start = 0, end = size) {
			slices.push([start, end]);
			return new Blob([`${start}-${end}`]);
		}
	};
}

type Step = (sent: TransportRequest) => Promise<TransportResponse> | TransportResponse;

/** Answers each request with the next step; records what was sent. */
function scripted(steps: Step[]): Transport & { sent: TransportRequest[] } {
	const sent: TransportRequest[] = [];
	const transport = (async (request: TransportRequest) => {
		sent.push(request);
		const step = steps.shift();
		if (!step) throw new Error(`unexpected request ${request.method} ${request.url}`);
		return step(request);
	}) as Transport & { sent: TransportRequest[] };
	transport.sent = sent;
	return transport;
}

const presigned =
	(count: number): Step =>
	() =>
		answer(200, {
			uploadId: 'U1',
			parts: Array.from({ length: count }, (_, i) => ({
				partNumber: i + 1,
				presignedUrl: `http://127.0.0.1:9/part/${i + 1}`
			}))
		});
const partOk: Step = (sent) => answer(200, '', { ETag: `"etag-${sent.url.split('/').pop()}"` });
const completed: Step = () => answer(200, { documentId: 'D9', key: target.key });

const run = (file: UploadSource, transport: Transport, signal = new AbortController().signal, onProgress = vi.fn()) =>
	uploadFile({ file, target, signal, onProgress }, transport);

describe('single upload', () => {
	const file = new File(['hello'], 'Level 1 plan.IFC');

	it('posts the file as the form field "file" with every query value encoded', async () => {
		const transport = scripted([() => answer(200, { documentId: 'D1' })]);
		await expect(run(file, transport)).resolves.toEqual({ documentId: 'D1' });
		const [sent] = transport.sent;
		expect(sent!.method).toBe('POST');
		expect(sent!.url).toBe(
			'/api/files/storage?key=documents%2FID-a%20b.pdf&contentType=application%2Fifc&projectId=p%201&organisationId=o%261'
		);
		const form = sent!.body as FormData;
		const stored = form.get('file') as File;
		expect(stored.name).toBe('Level 1 plan.IFC');
		expect(await stored.text()).toBe('hello');
	});

	it.each([
		[
			'a 403 with the body error',
			answer(403, { error: 'Quota reached for this organisation' }),
			'Quota reached for this organisation'
		],
		['a 403 without one', answer(403, 'nope'), 'Storage limit exceeded'],
		['another status', answer(500, { error: 'x' }), 'Upload failed: 500'],
		['an unreadable body', answer(200, '<html>'), 'Failed to parse response'],
		['a body without a document id', answer(200, { ok: true }), 'Failed to parse response']
	])('fails on %s', async (_name, response, message) => {
		await expect(run(file, scripted([() => response]))).rejects.toThrow(message);
	});

	it('tells transport failure and cancelling apart', async () => {
		await expect(run(file, scripted([() => Promise.reject(new TypeError('Failed to fetch'))]))).rejects.toThrow(
			'Network error during upload'
		);
		const controller = new AbortController();
		const cancelling = scripted([
			() => {
				controller.abort();
				return Promise.reject(new DOMException('aborted', 'AbortError'));
			}
		]);
		await expect(run(file, cancelling, controller.signal)).rejects.toThrow('Upload cancelled');
	});
});

describe('multipart upload', () => {
	beforeEach(() => vi.useFakeTimers());
	afterEach(() => vi.useRealTimers());

	it('sends 5 parts for exactly 524,288,000 bytes, slicing each only when it is sent', async () => {
		const file = bigFile(524_288_000);
		const progress = vi.fn();
		const transport = scripted([
			presigned(5),
			(sent) => {
				// Nothing beyond the first part has been read yet.
				expect(file.slices).toEqual([[0, PART_SIZE]]);
				sent.onUploadProgress?.(PART_SIZE / 2, PART_SIZE);
				return partOk(sent);
			},
			partOk,
			partOk,
			partOk,
			partOk,
			completed
		]);
		await expect(run(file, transport, undefined, progress)).resolves.toEqual({ documentId: 'D9', key: target.key });

		const [request, ...rest] = transport.sent;
		expect(JSON.parse(request!.body as string)).toEqual({
			key: target.key,
			contentType: 'application/ifc',
			fileSize: 524_288_000,
			partCount: 5,
			projectId: 'p 1',
			organisationId: 'o&1'
		});
		expect(file.slices).toEqual(Array.from({ length: 5 }, (_, i) => [i * PART_SIZE, (i + 1) * PART_SIZE]));
		expect(rest.slice(0, 5).map((sent) => [sent.method, sent.url])).toEqual(
			Array.from({ length: 5 }, (_, i) => ['PUT', `http://127.0.0.1:9/part/${i + 1}`])
		);
		expect(JSON.parse(rest[5]!.body as string)).toEqual({
			uploadId: 'U1',
			key: target.key,
			parts: Array.from({ length: 5 }, (_, i) => ({ partNumber: i + 1, etag: `"etag-${i + 1}"` })),
			projectId: 'p 1',
			organisationId: 'o&1',
			fileName: 'big.ifc',
			contentType: 'application/ifc',
			contentLength: 524_288_000
		});
		expect(progress).toHaveBeenCalledWith(PART_SIZE / 2, 524_288_000);
		expect(progress).toHaveBeenLastCalledWith(524_288_000, 524_288_000);
	});

	it('takes the last part short', async () => {
		const file = bigFile(1000 * 1024 * 1024 + 7);
		const transport = scripted([presigned(11), ...Array<Step>(11).fill(partOk), completed]);
		await run(file, transport);
		expect(file.slices.at(-1)).toEqual([10 * PART_SIZE, 10 * PART_SIZE + 7]);
	});

	it.each([
		['a 204 part without ETag', [presigned(5), () => answer(204)], 'No ETag returned from part upload'],
		['a 403 part', [presigned(5), partOk, () => answer(403)], 'Part 2 upload failed: 403'],
		['a refused part list', [() => answer(400, { error: 'Too many parts' })], 'Too many parts'],
		['a part list without parts', [() => answer(200, { uploadId: 'U1' })], 'Failed to get multipart upload URLs'],
		[
			'a refused completion',
			[presigned(5), ...Array<Step>(5).fill(partOk), () => answer(500)],
			'Failed to complete multipart upload'
		]
	])('fails the whole upload on %s', async (_name, steps, message) => {
		await expect(run(bigFile(524_288_000), scripted(steps as Step[]))).rejects.toThrow(message);
	});

	it('tries a part again after transport errors and 5xx answers, with growing waits', async () => {
		const file = bigFile(524_288_000);
		const transport = scripted([
			presigned(5),
			() => Promise.reject(new TypeError('connection reset')),
			() => answer(503),
			partOk,
			partOk,
			partOk,
			partOk,
			partOk,
			completed
		]);
		const upload = run(file, transport);
		await vi.advanceTimersByTimeAsync(PART_RETRY_DELAYS_MS[0] - 1);
		expect(transport.sent).toHaveLength(2);
		await vi.advanceTimersByTimeAsync(1);
		expect(transport.sent).toHaveLength(3);
		await vi.advanceTimersByTimeAsync(PART_RETRY_DELAYS_MS[1]);
		await expect(upload).resolves.toMatchObject({ documentId: 'D9' });
		// The retried part is read again from the file rather than kept in memory.
		expect(file.slices.filter(([start]) => start === 0)).toHaveLength(3);
	});

	it.each([
		['5xx', () => answer(502), 'Part 1 upload failed: 502'],
		['transport', () => Promise.reject(new TypeError('reset')), 'Part 1 network error']
	])('gives up after three more tries of a part failing with %s', async (_name, failing, message) => {
		const transport = scripted([presigned(5), failing, failing, failing, failing, partOk]);
		const upload = run(bigFile(524_288_000), transport);
		const outcome = expect(upload).rejects.toThrow(message);
		await vi.runAllTimersAsync();
		await outcome;
		expect(transport.sent).toHaveLength(5);
	});

	it('cancels the part in flight and during a wait between tries', async () => {
		const controller = new AbortController();
		const inFlight = scripted([
			presigned(5),
			partOk,
			(sent) =>
				new Promise((_, reject) => {
					sent.signal.addEventListener('abort', () => reject(new DOMException('aborted', 'AbortError')));
					controller.abort();
				})
		]);
		await expect(run(bigFile(524_288_000), inFlight, controller.signal)).rejects.toThrow('Upload cancelled');
		expect(inFlight.sent).toHaveLength(3);

		const waiting = new AbortController();
		const retrying = scripted([presigned(5), () => answer(500)]);
		const upload = run(bigFile(524_288_000), retrying, waiting.signal);
		const outcome = expect(upload).rejects.toThrow('Upload cancelled');
		await vi.advanceTimersByTimeAsync(10);
		waiting.abort();
		await outcome;
		expect(retrying.sent).toHaveLength(2);
	});
});
