// Times the document register with 20,000 revisions from the user's action to the next painted
// frame, beside the data table's demo screen with the same number of rows, in Chromium.
import { chromium } from '../../web/node_modules/@playwright/test/index.mjs';

const base = process.env.BENCH_URL;
const ROUNDS = 5;
const REGISTER = '/harbourline/riverside/documents/register';
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Clicks `element` in the page; resolves with the milliseconds until the frame after it was painted.
const timedClick = (page, element) =>
	page.evaluate(async (target) => {
		const start = performance.now();
		target.click();
		await new Promise((resolve) => setTimeout(resolve, 0));
		await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
		return performance.now() - start;
	}, element);

// From navigation to the page's data arriving, and to the first rows drawn.
async function opened(page, path, dataPath) {
	const start = Date.now();
	const data = dataPath ? page.waitForResponse((answer) => answer.url().endsWith(dataPath), { timeout: 300_000 }) : null;
	await page.goto(`${base}${path}`);
	const arrived = data ? (await data, Date.now() - start) : null;
	await page.locator('tbody tr').first().waitFor({ timeout: 300_000 });
	await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
	return { arrived, drawn: Date.now() - start };
}

async function groupAndFilter(page, status) {
	const result = { group: [], filter: [] };
	for (let round = 0; round < ROUNDS; round++) {
		await page.getByRole('button', { name: /^Group By/ }).click();
		const grouped = page.getByRole('menuitemcheckbox', { name: 'Discipline' });
		if ((await grouped.getAttribute('aria-checked')) === 'true') await grouped.click();
		result.group.push(await timedClick(page, await grouped.elementHandle()));
		await page.keyboard.press('Escape');

		await page.getByRole('button', { name: 'Add Filter' }).click();
		await page.getByRole('option', { name: 'Status' }).click();
		const option = page.getByRole('option', { name: status });
		await option.waitFor();
		result.filter.push(await timedClick(page, await option.elementHandle()));
		await page.keyboard.press('Escape');
		await page.getByRole('button', { name: 'Clear filter' }).click();
	}
	return { group: median(result.group), filter: median(result.filter) };
}

const launched = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu'] });
const context = await launched.newContext({ viewport: { width: 1300, height: 900 } });
await context.request.post(`${base}/api/auth/login`, { data: { email: 'ava@harbourline.test', password: 'Quenby-Demo-2026!' } });
const register = await (await context.request.get(`${base}/api/project${REGISTER}`, { timeout: 300_000 })).json();
const current = register.documents.data.length;
const revisions = register.documents.allDocuments.length;

const page = await context.newPage();
page.setDefaultTimeout(300_000);
const loads = [];
for (let round = 0; round < 3; round++) loads.push(await opened(page, REGISTER, '/documents/register'));
const history = [];
for (let round = 0; round < ROUNDS * 2; round++)
	history.push(await timedClick(page, await page.getByRole('button', { name: 'Show all revisions' }).elementHandle()));
// With history on: every revision in the table.
await page.getByRole('button', { name: 'Show all revisions' }).click();
const registerFigures = await groupAndFilter(page, 'For Review');

const tableLoads = [];
for (let round = 0; round < 3; round++) tableLoads.push(await opened(page, `/dev/documents/register?rows=${revisions}`));
const tableFigures = await groupAndFilter(page, 'Approved');
await launched.close();

const ms = (value) => `${value.toFixed(0)} ms`;
const ratio = (mine, theirs) => (mine / theirs).toFixed(1);
const load = median(loads.map((entry) => entry.drawn));
const tableLoad = median(tableLoads.map((entry) => entry.drawn));
console.log(`register: ${current} current rows, ${revisions} revisions; data table demo: ${revisions} rows`);
console.log(`data arrived            ${ms(median(loads.map((entry) => entry.arrived)))}`);
console.log(`first screen drawn      ${ms(load)}   table demo ${ms(tableLoad)}   ratio ${ratio(load, tableLoad)}`);
console.log(`history toggled         ${ms(median(history))}   (${current} ↔ ${revisions} rows)`);
console.log(`grouped by discipline   ${ms(registerFigures.group)}   table demo ${ms(tableFigures.group)}   ratio ${ratio(registerFigures.group, tableFigures.group)}`);
console.log(`filtered by a status    ${ms(registerFigures.filter)}   table demo ${ms(tableFigures.filter)}   ratio ${ratio(registerFigures.filter, tableFigures.filter)}`);
