import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { deflateSync } from 'node:zlib';
import { test as base, expect, type APIRequestContext, type Cookie, type Page } from '@playwright/test';

/** The accounts the local service seeds into a fresh data folder. */
export const demoUsers = {
	/** Owner of the host organisation; runs both projects. */
	host: 'ava@harbourline.test',
	/** Member of the host organisation and of the Riverside project. */
	member: 'liam@harbourline.test',
	/** Owner of the guest organisation; a guest on the Riverside project. */
	guest: 'grace@northgate.test',
	/** Signed up, but without an organisation yet. */
	newcomer: 'noah@quenby.test',
	/** Member of the host organisation; administers both projects but reviews no applications. */
	projectAdmin: 'olivia@harbourline.test'
} as const;

export type DemoUser = keyof typeof demoUsers;

export const demoPassword = process.env.QUENBY_DEMO_PASSWORD ?? 'Quenby-Demo-2026!';

/** Fixed ids of the demo records, for building routes. */
export const demoIds = {
	hostOrganisation: 'harbourline',
	guestOrganisation: 'northgate',
	project: 'riverside',
	secondProject: 'kings-wharf'
} as const;

/** scripts/e2e-web.sh names the service and the front end it serves; these defaults are its own. */
const serviceBinary = resolve(process.env.QUENBY_SERVICE_BINARY ?? '../build/local-service/quenby-local-service');
const webFolder = resolve(process.env.QUENBY_E2E_WEB ?? 'build-e2e');

/**
 * Starts a local service with fresh demo data in a folder of its own, on a port it picks itself;
 * answers its address and the development secret it printed once it listens, and a function that
 * stops it and removes the folder.
 */
async function startService(label: string): Promise<{ url: string; secret: string; stop: () => Promise<void> }> {
	const data = await mkdtemp(join(tmpdir(), `quenby-e2e-${label}-`));
	const service = spawn(serviceBinary, ['--port', '0', '--data', data, '--web', webFolder, '--dev', '--test-faults'], {
		stdio: ['ignore', 'pipe', 'pipe']
	});
	let errors = '';
	service.stderr.on('data', (chunk: Buffer) => (errors += chunk.toString()));
	const exited = once(service, 'exit').then(() => {
		throw new Error(`the local service exited: ${errors}`);
	});
	const lines = createInterface({ input: service.stdout });
	const listening = (async () => {
		let url = '';
		for await (const line of lines) {
			url ||= /^Quenby local service at (http:\/\/127\.0\.0\.1:\d+)$/.exec(line)?.[1] ?? '';
			const secret = /^Development secret: (\S+)$/.exec(line)?.[1];
			if (url && secret) return { url, secret };
		}
		throw new Error(`the local service did not say where it listens: ${errors}`);
	})();
	const { url, secret } = await Promise.race([listening, exited]);
	exited.catch(() => {});
	return {
		url,
		secret,
		stop: async () => {
			lines.close();
			if (service.exitCode === null) {
				service.kill('SIGTERM');
				await once(service, 'exit');
			}
			await rm(data, { recursive: true, force: true });
		}
	};
}

interface WorkerFixtures {
	/** The worker's local service as it started. */
	service: { url: string; secret: string };
	/** This worker's own local service: tests in other workers never see what its tests change. */
	serviceURL: string;
	/** The secret the service printed: it opens every message in the outbox. */
	devSecret: string;
	/** The session cookies of each demo account, signed in once per worker on first use. */
	demoSessions: (user: DemoUser) => Promise<Cookie[]>;
}

interface TestFixtures {
	/** Puts the demo account's session into this test's browser context. */
	signIn: (user: DemoUser) => Promise<void>;
	/**
	 * `openAs(user, route)` signs the user in and opens the route:
	 *
	 *     test('the dashboard lists projects', async ({ openAs, page }) => {
	 *         await openAs('host', '/dashboard');
	 *         await expect(page.getByText('Riverside Apartments')).toBeVisible();
	 *     });
	 */
	openAs: (user: DemoUser, route: string) => Promise<Page>;
}

export type OpenAs = TestFixtures['openAs'];

export const test = base.extend<TestFixtures, WorkerFixtures>({
	service: [
		// Playwright reads the fixtures a function needs from its first parameter; this one needs none.
		// eslint-disable-next-line no-empty-pattern
		async ({}, use, workerInfo) => {
			const service = await startService(`worker-${workerInfo.workerIndex}`);
			await use(service);
			await service.stop();
		},
		{ scope: 'worker', timeout: 60_000 }
	],
	serviceURL: [async ({ service }, use) => use(service.url), { scope: 'worker' }],
	devSecret: [async ({ service }, use) => use(service.secret), { scope: 'worker' }],
	demoSessions: [
		async ({ playwright, serviceURL }, use) => {
			const sessions = new Map<DemoUser, Promise<Cookie[]>>();
			const signInOnce = async (user: DemoUser) => {
				const request = await playwright.request.newContext({ baseURL: serviceURL });
				const response = await request.post('/api/auth/login', {
					data: { email: demoUsers[user], password: demoPassword }
				});
				expect(response.ok(), `signing in as ${demoUsers[user]}`).toBe(true);
				const { cookies } = await request.storageState();
				await request.dispose();
				return cookies;
			};
			await use((user) => {
				if (!sessions.has(user)) sessions.set(user, signInOnce(user));
				return sessions.get(user)!;
			});
		},
		{ scope: 'worker' }
	],
	baseURL: async ({ serviceURL }, use) => use(serviceURL),
	signIn: async ({ context, demoSessions }, use) => {
		await use(async (user) => context.addCookies(await demoSessions(user)));
	},
	openAs: async ({ page, signIn }, use) => {
		await use(async (user, route) => {
			await signIn(user);
			await page.goto(route);
			return page;
		});
	}
});

/** The six-digit code in the newest message of the outbox to that address. */
export async function outboxCode(request: APIRequestContext, email: string, secret?: string): Promise<string> {
	let code: string | undefined;
	const query = `to=${encodeURIComponent(email)}${secret ? `&secret=${encodeURIComponent(secret)}` : ''}`;
	await expect
		.poll(async () => {
			const answer = await request.get(`/api/dev/outbox?${query}`);
			const { messages } = (await answer.json()) as { messages: { text: string }[] };
			code = messages.map((message) => message.text.match(/code is (\d{6})/)?.[1]).find(Boolean);
			return code;
		})
		.toBeTruthy();
	return code!;
}

export const FRESH_PASSWORD = 'Welcome1!';

/**
 * A fresh verified account, signed in on `request`, that belongs to the given new organisations
 * (the first one active); answers its address.
 */
export async function accountWithOrganisations(
	request: APIRequestContext,
	names: string[],
	accountType: 'host' | 'guest' = 'guest'
): Promise<string> {
	const email = `fresh-${Date.now()}-${Math.floor(Math.random() * 1e6)}@example.test`;
	expect((await request.post('/api/auth/signup', { data: { email, password: FRESH_PASSWORD } })).ok()).toBe(true);
	const code = await outboxCode(request, email);
	expect((await request.post('/api/auth/verify-email', { data: { email, token: code } })).ok()).toBe(true);
	for (const name of names) {
		const created = await request.post('/api/organisations', { data: { name, accountType } });
		expect(created.ok(), `creating ${name}`).toBe(true);
	}
	return email;
}

/** A small PNG picture made on the spot: a 64 × 64 gradient. */
export function pngPicture(): Buffer {
	const size = 64;
	const crcTable = Array.from({ length: 256 }, (_, n) => {
		let c = n;
		for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
		return c >>> 0;
	});
	const crc = (bytes: Buffer) => {
		let c = 0xffffffff;
		for (const byte of bytes) c = (crcTable[(c ^ byte) & 0xff] as number) ^ (c >>> 8);
		return (c ^ 0xffffffff) >>> 0;
	};
	const chunk = (type: string, data: Buffer) => {
		const length = Buffer.alloc(4);
		length.writeUInt32BE(data.length);
		const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
		const sum = Buffer.alloc(4);
		sum.writeUInt32BE(crc(body));
		return Buffer.concat([length, body, sum]);
	};
	const header = Buffer.alloc(13);
	header.writeUInt32BE(size, 0);
	header.writeUInt32BE(size, 4);
	header.set([8, 2, 0, 0, 0], 8);
	const rows = Buffer.alloc(size * (1 + size * 3));
	for (let y = 0; y < size; y++) {
		rows[y * (1 + size * 3)] = 0;
		for (let x = 0; x < size; x++) rows.set([x * 4, y * 4, 160], y * (1 + size * 3) + 1 + x * 3);
	}
	return Buffer.concat([
		Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
		chunk('IHDR', header),
		chunk('IDAT', deflateSync(rows)),
		chunk('IEND', Buffer.alloc(0))
	]);
}

export { expect };
