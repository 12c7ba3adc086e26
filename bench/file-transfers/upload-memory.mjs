// Samples the resident memory of every Chromium process and of the service every 250 ms, idle
// (the reference) and while a 1 GiB file goes up in 100 MiB parts.
import { execFileSync } from 'node:child_process';
import { mkdtemp, open, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from '../../web/node_modules/@playwright/test/index.mjs';

const base = process.env.BENCH_URL;
const servicePid = process.env.BENCH_SERVICE_PID;
const SIZE = 1024 * 1024 * 1024;

function residentMiB(pids) {
	if (pids.length === 0) return 0;
	const out = execFileSync('ps', ['-o', 'rss=', '-p', pids.join(',')], { encoding: 'utf8' });
	return out.split('\n').filter(Boolean).reduce((sum, line) => sum + Number(line), 0) / 1024;
}

// Every Chromium process of this run carries its profile folder on its command line or is a
// child of one that does.
function browserPids(profile) {
	const out = execFileSync('ps', ['-o', 'pid=,ppid=,args=', '-e'], { encoding: 'utf8' });
	const rows = out.split('\n').filter(Boolean).map((line) => {
		const [pid, ppid, ...args] = line.trim().split(/\s+/);
		return { pid: Number(pid), ppid: Number(ppid), args: args.join(' ') };
	});
	const ours = new Set(rows.filter((row) => row.args.includes(profile)).map((row) => row.pid));
	for (const row of rows) if (ours.has(row.ppid)) ours.add(row.pid);
	return [...ours];
}

const folder = await mkdtemp(join(tmpdir(), 'quenby-bench-'));
const file = join(folder, 'one-gibibyte.bin');
const handle = await open(file, 'w');
await handle.truncate(SIZE);
await handle.close();

const profile = join(folder, 'profile');
const browser = await chromium.launchPersistentContext(profile, { executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu'] });
const page = await browser.newPage();
await page.request.post(`${base}/api/auth/login`, { data: { email: 'ava@harbourline.test', password: 'Quenby-Demo-2026!' } });
await page.goto(`${base}/dev/files`);
await page.getByRole('heading', { name: 'File transfers demo' }).waitFor({ timeout: 60_000 });

const sample = () => ({ browser: residentMiB(browserPids(profile)), service: residentMiB([servicePid]) });
const idle = [];
for (let i = 0; i < 8; i++) {
	idle.push(sample());
	await new Promise((resolve) => setTimeout(resolve, 250));
}
const peakOf = (samples, key) => Math.max(...samples.map((s) => s[key]));

const during = [];
const timer = setInterval(() => during.push(sample()), 250);
const started = Date.now();
await page.getByLabel('Choose files').setInputFiles(file);
await page.locator('div[data-document-id]').waitFor({ timeout: 900_000 });
clearInterval(timer);
const seconds = (Date.now() - started) / 1000;
await page.getByRole('button', { name: 'Delete' }).click();
await browser.close();
await rm(folder, { recursive: true, force: true });

const row = (name, key) =>
	console.log(`${name.padEnd(10)} idle peak ${peakOf(idle, key).toFixed(0).padStart(6)} MiB   upload peak ${peakOf(during, key).toFixed(0).padStart(6)} MiB   ratio ${(peakOf(during, key) / peakOf(idle, key)).toFixed(2)}`);
console.log(`1 GiB in 11 parts of up to 100 MiB, ${seconds.toFixed(0)} s`);
row('Chromium', 'browser');
row('service', 'service');
