// Profiles one table operation in Chromium, timed as in table.mjs, over a few repetitions: the
// functions with the most self time and with the most time including callees, and the
// renderer's own steps (style, layout, paint) with the main thread's CPU time, which unlike the
// wall-clock figures does not grow when other work shares the machine.
// Usage: BENCH_URL=... node bench/data-table/profile.mjs [rows] [search|filter|sort|group]
// For readable function names serve a build made with `npx vite build --minify false`.
import { chromium } from '../../web/node_modules/@playwright/test/index.mjs';

const base = process.env.BENCH_URL;
const rows = Number(process.argv[2] ?? 10_000);
const operation = process.argv[3] ?? 'search';
const REPEATS = 8;

const launched = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu'] });
const context = await launched.newContext();
await context.request.post(`${base}/api/auth/login`, { data: { email: 'ava@harbourline.test', password: 'Quenby-Demo-2026!' } });
const page = await context.newPage({ viewport: { width: 1300, height: 900 } });
await page.goto(`${base}/dev/documents/register?rows=${rows}`);
await page.getByRole('table').waitFor({ timeout: 120_000 });

// Each operation: what readies it (untimed), the timed action, and what undoes it (untimed).
const operations = {
	search: {
		action: (round) => ({ search: round % 2 ? 'plan 1' : 'level 2' }),
		undo: () => page.evaluate(() => {
			const box = document.querySelector('input[type=search]');
			box.value = '';
			box.dispatchEvent(new Event('input', { bubbles: true }));
		})
	},
	filter: {
		ready: async () => {
			await page.getByRole('button', { name: 'Add Filter' }).click();
			await page.getByRole('option', { name: 'Status' }).click();
			const option = page.getByRole('option', { name: 'Approved' });
			await option.waitFor();
			return { element: await option.elementHandle() };
		},
		undo: async () => {
			await page.keyboard.press('Escape');
			await page.getByRole('button', { name: 'Clear filter' }).click();
		}
	},
	sort: { action: () => ({ sort: 'Company' }) },
	group: {
		ready: async () => {
			await page.getByRole('button', { name: /^Group By/ }).click();
			return { element: await page.getByRole('menuitemcheckbox', { name: 'Discipline' }).elementHandle() };
		},
		undo: async () => {
			await page.getByRole('menuitemcheckbox', { name: 'Discipline' }).click();
			await page.keyboard.press('Escape');
		}
	}
};
const { ready = async () => ({}), action = () => ({}), undo = async () => undefined } = operations[operation];

const timed = (step) =>
	page.evaluate(async ({ search, sort, element }) => {
		const start = performance.now();
		if (element) element.click();
		if (search !== undefined) {
			const box = document.querySelector('input[type=search]');
			box.value = search;
			box.dispatchEvent(new Event('input', { bubbles: true }));
		}
		if (sort) [...document.querySelectorAll('thead button')].find((b) => b.textContent.trim().startsWith(sort)).click();
		await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
		return performance.now() - start;
	}, step);

const cdp = await context.newCDPSession(page);
await cdp.send('Profiler.enable');
await cdp.send('Profiler.setSamplingInterval', { interval: 100 });

const profiles = [];
const times = [];
const events = [];
cdp.on('Tracing.dataCollected', (data) => events.push(...data.value));
for (let round = -2; round < REPEATS; round++) {
	const step = { ...action(round), ...(await ready()) };
	// Let the 300 ms address timer of the last search pass, as between a user's keystrokes.
	await page.waitForTimeout(350);
	if (round < 0) {
		await timed(step);
	} else if (round % 2 === 0) {
		await cdp.send('Profiler.start');
		times.push(await timed(step));
		profiles.push((await cdp.send('Profiler.stop')).profile);
	} else {
		const finished = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
		await cdp.send('Tracing.start', { categories: 'toplevel,devtools.timeline,disabled-by-default-devtools.timeline', transferMode: 'ReportEvents' });
		times.push(await timed(step));
		await cdp.send('Tracing.end');
		await finished;
	}
	await undo();
}

const fmt = (ms, count) => `${(ms / count).toFixed(2)} ms`.padStart(10);
const keyOf = (frame) => `${frame.functionName || '(anonymous)'}  ${frame.url.split('/').pop()}:${frame.lineNumber + 1}`;
const self = new Map();
const inclusive = new Map();
for (const profile of profiles) {
	const byId = new Map(profile.nodes.map((node) => [node.id, node]));
	const parent = new Map();
	for (const node of profile.nodes) for (const child of node.children ?? []) parent.set(child, node.id);
	profile.samples.forEach((id, index) => {
		const delta = (profile.timeDeltas[index + 1] ?? 0) / 1000;
		const own = keyOf(byId.get(id).callFrame);
		self.set(own, (self.get(own) ?? 0) + delta);
		// Each function once per sample however deep it recurses.
		const seen = new Set();
		for (let node = id; node !== undefined; node = parent.get(node)) seen.add(keyOf(byId.get(node).callFrame));
		for (const key of seen) inclusive.set(key, (inclusive.get(key) ?? 0) + delta);
	});
}
console.log(`${operation}, ${rows} rows: ${times.map((time) => time.toFixed(0)).join(' ')} ms to paint`);
const samples = profiles.length;
console.log('self time per operation:');
for (const [key, ms] of [...self].sort((a, b) => b[1] - a[1]).slice(0, 30)) console.log(`${fmt(ms, samples)}  ${key}`);
console.log('time with callees per operation:');
for (const [key, ms] of [...inclusive].sort((a, b) => b[1] - a[1]).slice(0, 70)) console.log(`${fmt(ms, samples)}  ${key}`);

const traced = REPEATS - samples;
const main = events.find((event) => event.name === 'thread_name' && event.args?.name === 'CrRendererMain');
const steps = new Map();
let cpu = 0;
for (const event of events) {
	if (event.ph !== 'X' || event.pid !== main?.pid || event.tid !== main?.tid) continue;
	if (event.name === 'ThreadControllerImpl::RunTask' || event.name === 'RunTask') cpu += (event.tdur ?? 0) / 1000;
	if (['UpdateLayoutTree', 'Layout', 'Paint', 'PrePaint', 'Layerize', 'Commit', 'FunctionCall', 'TimerFire', 'FireAnimationFrame', 'EventDispatch'].includes(event.name)) {
		steps.set(event.name, (steps.get(event.name) ?? 0) + event.dur / 1000);
	}
}
console.log(`renderer main thread, per operation: ${fmt(cpu, traced).trim()} CPU time in tasks; steps (wall clock, may nest):`);
for (const [name, ms] of [...steps].sort((a, b) => b[1] - a[1])) console.log(`${fmt(ms, traced)}  ${name}`);
await launched.close();
