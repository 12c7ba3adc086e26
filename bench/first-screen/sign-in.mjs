// Navigation to the sign-in form drawn: the local service (BENCH_URL) against a plain static
// server on the same files, which sends them as they are and answers every operation with 401.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';
import { chromium } from '../../web/node_modules/@playwright/test/index.mjs';

const folder = process.argv[2];
const runs = Number(process.env.BENCH_RUNS ?? 9);
const types = {
	'.html': 'text/html',
	'.js': 'text/javascript',
	'.css': 'text/css',
	'.json': 'application/json',
	'.png': 'image/png',
	'.svg': 'image/svg+xml',
	'.webp': 'image/webp'
};

const plain = createServer(async (request, answer) => {
	const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
	if (path.startsWith('/api/')) {
		answer.writeHead(401, { 'Content-Type': 'application/json' }).end('{"success":false,"error":"Not signed in"}');
		return;
	}
	const file = normalize(join(folder, path === '/' ? 'index.html' : path));
	const body = await readFile(file.startsWith(normalize(folder)) ? file : '/nonexistent').catch(() => null);
	if (body) answer.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream' }).end(body);
	else answer.writeHead(200, { 'Content-Type': 'text/html' }).end(await readFile(join(folder, 'index.html')));
});
await new Promise((resolve) => plain.listen(0, '127.0.0.1', resolve));
const servers = { service: process.env.BENCH_URL, plain: `http://127.0.0.1:${plain.address().port}` };

const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu'] });
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// A fresh context each time: nothing cached, as on a first start.
async function drawn(base) {
	const context = await browser.newContext();
	const page = await context.newPage();
	const start = Date.now();
	await page.goto(`${base}/auth`);
	await page.getByRole('button', { name: 'Log in' }).first().waitFor();
	await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
	const elapsed = Date.now() - start;
	await context.close();
	return elapsed;
}

const times = { service: [], plain: [] };
await drawn(servers.service);
await drawn(servers.plain);
for (let run = 0; run < runs; run++)
	for (const name of Object.keys(servers)) times[name].push(await drawn(servers[name]));
await browser.close();
plain.close();
for (const [name, values] of Object.entries(times))
	console.log(
		`${name}: sign-in form drawn median ${median(values)} ms (min ${Math.min(...values)}, max ${Math.max(...values)})`
	);
console.log(
	`local service / plain server: ${(median(times.service) / median(times.plain)).toFixed(2)}x; load average ${(await import('node:os')).loadavg()[0].toFixed(1)}`
);
