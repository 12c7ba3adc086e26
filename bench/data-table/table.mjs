// Times each table operation from the user's action to the next painted frame, in Chromium.
import { chromium } from '../../web/node_modules/@playwright/test/index.mjs';

const base = process.env.BENCH_URL;
const ROUNDS = 5;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Runs `act` in the page and resolves with the milliseconds until the frame after it was painted.
const untilPainted = (page, act) =>
	page.evaluate(async (source) => {
		const start = performance.now();
		await new Function(`return (async () => { ${source} })()`)();
		await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
		return performance.now() - start;
	}, act);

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
		result.search.push(await untilPainted(page, typeSearch(round % 2 ? 'plan 1' : 'level 2')));
		await untilPainted(page, typeSearch(''));

		await page.getByRole('button', { name: 'Add Filter' }).click();
		await page.getByRole('option', { name: 'Status' }).click();
		const option = page.getByRole('option', { name: 'Approved' });
		await option.waitFor();
		const handle = await option.elementHandle();
		result.filter.push(
			await page.evaluate(async (element) => {
				const start = performance.now();
				element.click();
				await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
				return performance.now() - start;
			}, handle)
		);
		await page.keyboard.press('Escape');
		await page.getByRole('button', { name: 'Clear filter' }).click();

		result.sort.push(await untilPainted(page, clickButton('Company')));

		await page.getByRole('button', { name: /^Group By/ }).click();
		const item = await page.getByRole('menuitemcheckbox', { name: 'Discipline' }).elementHandle();
		result.group.push(
			await page.evaluate(async (element) => {
				const start = performance.now();
				element.click();
				await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
				return performance.now() - start;
			}, item)
		);
		await page.getByRole('menuitemcheckbox', { name: 'Discipline' }).click();
		await page.keyboard.press('Escape');
	}
	await page.close();
	return Object.fromEntries(Object.entries(result).map(([name, times]) => [name, median(times)]));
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
const fmt = (ms) => `${ms.toFixed(1)} ms`;
const reference = await measureTable(browser, 250);
console.log('operation      rows      median   ratio to 250 rows');
for (const [name, ms] of Object.entries(reference)) console.log(`${name.padEnd(14)} ${'250'.padStart(7)}  ${fmt(ms).padStart(10)}   1.0`);
for (const rows of [10_000, 100_000]) {
	const figures = await measureTable(browser, rows);
	for (const [name, ms] of Object.entries(figures))
		console.log(`${name.padEnd(14)} ${String(rows).padStart(7)}  ${fmt(ms).padStart(10)}   ${(ms / reference[name]).toFixed(1)}`);
}
for (const format of ['CSV', 'PDF']) {
	const figures = await measureExport(browser, 10_000, format);
	console.log(`export ${format} of 10,000 rows: ${figures.total} ms in all, longest task ${fmt(figures.longest)}, ${figures.longTasks} tasks over 50 ms`);
}
await launched.close();
