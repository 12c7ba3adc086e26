import { describe, expect, it, vi } from 'vitest';
import type { DownloadEvent } from './host';
import { downloadPercent, Updater, type UpdateState } from './updater';

function setup(check: () => Promise<unknown>, events: DownloadEvent[] = [], fail?: Error) {
	const host = {
		checkForUpdate: vi.fn(check) as never,
		downloadAndInstall: vi.fn(async (onEvent: (event: DownloadEvent) => void) => {
			events.forEach(onEvent);
			if (fail) throw fail;
		}),
		restart: vi.fn(async () => {
			throw new Error('no');
		})
	};
	const updater = new Updater(host);
	const seen: UpdateState[] = [];
	updater.subscribe((state) => seen.push(state));
	return { updater, host, seen };
}

const update = { version: '0.3.0', body: null, currentVersion: '0.2.2' };

describe('Updater', () => {
	it('goes checking → available with empty notes, then downloads with progress to ready', async () => {
		const { updater, seen } = setup(
			async () => update,
			[
				{ event: 'Started', data: { contentLength: 200 } },
				{ event: 'Progress', data: { chunkLength: 50 } },
				{ event: 'Progress', data: { chunkLength: 150 } },
				{ event: 'Finished' }
			]
		);
		await updater.check();
		expect(seen).toEqual([
			{ status: 'checking' },
			{ status: 'available', version: '0.3.0', body: '', currentVersion: '0.2.2' }
		]);
		await updater.downloadAndInstall();
		expect(seen.slice(2)).toEqual([
			{ status: 'downloading', progress: 0, total: 200 },
			{ status: 'downloading', progress: 50, total: 200 },
			{ status: 'downloading', progress: 200, total: 200 },
			{ status: 'ready' }
		]);
	});

	it('is not ready before the downloaded package verified and installed', async () => {
		const failure = new Error('signature did not verify');
		const { updater, seen } = setup(
			async () => update,
			[
				{ event: 'Started', data: { contentLength: 10 } },
				{ event: 'Progress', data: { chunkLength: 10 } },
				{ event: 'Finished' }
			],
			failure
		);
		await updater.check();
		await updater.downloadAndInstall();
		expect(seen.map((state) => state.status)).not.toContain('ready');
		expect(updater.state).toEqual({ status: 'error', message: 'signature did not verify' });
	});

	it.each([
		['no update', async () => null],
		['a failing check', async () => Promise.reject(new Error('bad manifest'))]
	])('settles on idle after %s', async (_name, check) => {
		vi.spyOn(console, 'error').mockImplementation(() => undefined);
		const { updater } = setup(check);
		await updater.check();
		expect(updater.state).toEqual({ status: 'idle' });
		await updater.downloadAndInstall();
		expect(updater.state).toEqual({ status: 'idle' });
	});

	it.each([
		[new Error('signature did not verify'), 'signature did not verify'],
		[new Error(''), 'Download failed']
	])('reports a download failure %s', async (failure, message) => {
		const { updater } = setup(async () => update, [{ event: 'Started', data: {} }], failure);
		await updater.check();
		await updater.downloadAndInstall();
		expect(updater.state).toEqual({ status: 'error', message });
	});

	it('only logs a failed relaunch', async () => {
		const log = vi.spyOn(console, 'error').mockImplementation(() => undefined);
		const { updater } = setup(async () => null);
		await expect(updater.relaunch()).resolves.toBeUndefined();
		expect(log).toHaveBeenCalledWith('Relaunch failed:', expect.any(Error));
	});

	it.each([
		[50, 200, 25],
		[1, 3, 33],
		[10, 0, 0]
	])('%i of %i bytes is %i%%', (progress, total, expected) => {
		expect(downloadPercent(progress, total)).toBe(expected);
	});
});
