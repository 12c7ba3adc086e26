// Times each table operation from the user's action to the next painted frame, in Chromium.
import { chromium } from '../../web/node_modules/@playwright/test/index.mjs';

const base = process.env.BENCH_URL;
const ROUNDS = 5;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Runs `act` (page script, or a click on `element`) in the page and resolves with two times in
// milliseconds: until the page's own work is done (handler, update of the rows, layout), and until
// the frame after it was painted.
const timed = (page, act, element) =>
	page.evaluate(
		async ([source, target]) => {
			const start = performance.now();
			if (target) target.click();
			else await new Function(`return (async () => { ${source} })()`)();
			const painted = new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
			await new Promise((resolve) => setTimeout(resolve, 0));
			void document.body.offsetHeight;
			const script = performance.now() - start;
			await painted;
			return { script, painted: performance.now() - start };
		},
		[act, element]
	);

const typeSearch = (text) => `
	const box = document.querySelector('input[type=search]');
	box.value = ${JSON.stringify(text)};
	box.dispatchEvent(new Event('input', { bubbles: true }));`;
const clickButton = (label) => `
	[...document.querySelectorAll('thead button')].find((b) => b.textContent.trim().startsWith(${JSON.stringify(label)})).click();`;

async function measureTable(browser, rows) {
	const page = await browser.newPage({ viewport: { width: 1300, height: 900 } });
	await page.goto(`${base}/dev/documents/register?rows=${rows}`);
	await page.getByRole('table').waitFor({ timeout: 120_000 });
	const result = { search: [], filter: [], sort: [], group: [] };
	for (let round = 0; round < ROUNDS; round++) {
		result.search.push(await timed(page, typeSearch(round % 2 ? 'plan 1' : 'level 2')));
		await timed(page, typeSearch(''));

		await page.getByRole('button', { name: 'Add Filter' }).click();
		await page.getByRole('option', { name: 'Status' }).click();
		const option = page.getByRole('option', { name: 'Approved' });
		await option.waitFor();
		result.filter.push(await timed(page, '', await option.elementHandle()));
		await page.keyboard.press('Escape');
		await page.getByRole('button', { name: 'Clear filter' }).click();

		result.sort.push(await timed(page, clickButton('Company')));

		await page.getByRole('button', { name: /^Group By/ }).click();
		const item = await page.getByRole('menuitemcheckbox', { name: 'Discipline' }).elementHandle();
		result.group.push(await timed(page, '', item));
		await page.getByRole('menuitemcheckbox', { name: 'Discipline' }).click();
		await page.keyboard.press('Escape');
	}
	await page.close();
	const medians = (times) => ({ script: median(times.map((time) => time.script)), painted: median(times.map((time) => time.painted)) });
	return Object.fromEntries(Object.entries(result).map(([name, times]) => [name, medians(times)]));
}

async function measureExport(browser, rows, format) {
	const page = await browser.newPage();
	await page.goto(`${base}/dev/documents/register?rows=${rows}`);
	await page.getByRole('table').waitFor({ timeout: 120_000 });
	await page.evaluate(() => {
		window.__longTasks = [];
		new PerformanceObserver((list) => window.__longTasks.push(...list.getEntries().map((entry) => entry.duration))).observe({ type: 'longtask' });
	});
	const started = Date.now();
	await page.getByRole('button', { name: 'Export' }).click();
	const download = page.waitForEvent('download', { timeout: 300_000 });
	await page.getByRole('menuitem', { name: format }).click();
	await download;
	const total = Date.now() - started;
	const tasks = await page.evaluate(() => window.__longTasks);
	await page.close();
	return { total, longest: Math.max(0, ...tasks), longTasks: tasks.length };
}

const launched = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu'] });
// The demo screens sit behind sign-in like every screen.
const browser = await launched.newContext();
await browser.request.post(`${base}/api/auth/login`, { data: { email: 'ava@harbourline.test', password: 'Quenby-Demo-2026!' } });
const fmt = (ms) => `${ms.toFixed(1)} ms`.padStart(10);
const reference = await measureTable(browser, 250);
const line = (name, rows, figures, ratios) =>
	console.log(`${name.padEnd(8)} ${String(rows).padStart(7)}  ${fmt(figures.script)} ${ratios.script.padStart(6)}  ${fmt(figures.painted)} ${ratios.painted.padStart(6)}`);
console.log('operation   rows   page work  ratio   to paint  ratio   (medians; ratios to 250 rows)');
for (const [name, figures] of Object.entries(reference)) line(name, 250, figures, { script: '1.0', painted: '1.0' });
for (const rows of [10_000, 100_000]) {
	const figures = await measureTable(browser, rows);
	for (const [name, times] of Object.entries(figures)) {
		const ratio = (key) => (times[key] / reference[name][key]).toFixed(1);
		line(name, rows, times, { script: ratio('script'), painted: ratio('painted') });
	}
}
for (const format of ['CSV', 'PDF']) {
	const figures = await measureExport(browser, 10_000, format);
	console.log(`export ${format} of 10,000 rows: ${figures.total} ms in all, longest task ${fmt(figures.longest).trim()}, ${figures.longTasks} tasks over 50 ms`);
}
await launched.close();
