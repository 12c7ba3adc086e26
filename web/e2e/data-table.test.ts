import { readFile } from 'node:fs/promises';
import type { Page } from '@playwright/test';
import { expect, test, type OpenAs } from './fixtures';

const REGISTER = '/dev/documents/register';

async function openRegister(openAs: OpenAs, query = '') {
	const page = await openAs('host', `${REGISTER}${query}`);
	// The first load on a busy machine can take a while.
	await expect(page.getByRole('table')).toBeVisible({ timeout: 30_000 });
}

const query = (page: Page) => new URL(page.url()).searchParams;

test.describe('data table', () => {
	test('mirrors search, filters and paging into the address and reads them back', async ({ openAs, page }) => {
		await openRegister(openAs);
		await page.getByRole('button', { name: 'Add Filter' }).click();
		await page.getByRole('option', { name: 'Company' }).click();
		await page.getByRole('option', { name: 'Smith, Jones & Co' }).click();
		await page.keyboard.press('Escape');
		await expect(page.getByRole('list', { name: 'Active filters' })).toContainText(/Company:\s*Smith, Jones & Co/);
		await expect.poll(() => query(page).get('filter_company')).toBe(encodeURIComponent('Smith, Jones & Co'));

		await page.getByRole('button', { name: 'Go to next page' }).click();
		await expect.poll(() => query(page).get('page')).toBe('2');
		await page.getByRole('searchbox', { name: 'Search' }).fill('plan');
		await expect.poll(() => query(page).get('search')).toBe('plan');

		const saved = new URL(page.url());
		await openRegister(openAs, saved.search);
		await expect(page.getByRole('searchbox', { name: 'Search' })).toHaveValue('plan');
		await expect(page.getByRole('list', { name: 'Active filters' })).toContainText('Smith, Jones & Co');
		const companies = await page.locator('tbody tr td:nth-child(5)').allTextContents();
		expect(companies.length).toBeGreaterThan(0);
		expect(new Set(companies)).toEqual(new Set(['Smith, Jones & Co']));
	});

	test('a search typed and cleared within 300 ms leaves the address unchanged', async ({ openAs, page }) => {
		await openRegister(openAs, '?tab=a');
		const before = page.url();
		const box = page.getByRole('searchbox', { name: 'Search' });
		await box.pressSequentially('lev', { delay: 20 });
		await box.fill('');
		await page.waitForTimeout(600);
		expect(page.url()).toBe(before);
	});

	test('restores a size range from the address and Reset clears the whole query string', async ({ openAs, page }) => {
		await openRegister(openAs, '?filter_size=0,1048576&size=10&other=1');
		await expect(page.getByRole('list', { name: 'Active filters' })).toContainText('0.0 B – 1.0 MB');
		await expect(page.getByText(/^Page 1 of \d+$/)).toBeVisible();
		await page.getByRole('button', { name: 'Reset' }).click();
		await expect.poll(() => new URL(page.url()).search).toBe('');
		await expect(page.getByRole('list', { name: 'Active filters' })).toHaveCount(0);
		await expect(page.getByRole('button', { name: 'Reset' })).toHaveCount(0);
	});

	test('grouping hides the grouped column and shows it again when removed', async ({ openAs, page }) => {
		await openRegister(openAs);
		const header = page.getByRole('columnheader', { name: 'Discipline' });
		await expect(header).toBeVisible();
		await page.getByRole('button', { name: 'Group By' }).click();
		await page.getByRole('menuitemcheckbox', { name: 'Discipline' }).click();
		await page.keyboard.press('Escape');
		await expect(header).toHaveCount(0);
		await expect(page.getByRole('button', { name: /^Discipline: \w+ \(\d+\)$/ }).first()).toBeVisible();
		await page.getByRole('button', { name: 'Group By (1)' }).click();
		await page.getByRole('menuitemcheckbox', { name: 'Discipline' }).click();
		await page.keyboard.press('Escape');
		await expect(header).toBeVisible();
	});

	test('selecting rows shows the selection bar of the context and the count', async ({ openAs, page }) => {
		await openRegister(openAs);
		await page.getByRole('checkbox', { name: 'Select row' }).nth(1).click();
		await expect(page.getByText('1 of 250 row(s) selected.')).toBeVisible();
		await expect(
			page.getByRole('toolbar', { name: 'Selected rows' }).getByRole('button', { name: 'Issue Transmittal' })
		).toBeVisible();
		// Space ticks a row's box and Enter does not, as with any checkbox.
		const third = page.getByRole('checkbox', { name: 'Select row' }).nth(2);
		await third.press('Enter');
		await third.press('Space');
		await expect(third).toBeChecked();
		await expect(page.getByText('2 of 250 row(s) selected.')).toBeVisible();
		await page.getByRole('checkbox', { name: 'Select all' }).click();
		await expect(page.getByText('20 of 250 row(s) selected.')).toBeVisible();
	});

	test('a row keeps its own cells and selection when a sort or a search moves it', async ({ openAs, page }) => {
		await openRegister(openAs);
		const rows = page.locator('tbody tr');
		const moved = rows.first();
		const name = await moved.locator('td:nth-child(2)').innerText();
		const cells = await moved.innerText();
		await moved.getByRole('checkbox', { name: 'Select row' }).click();

		// Name descending puts another row first: nothing of the selected row stays in its place.
		await page.getByRole('button', { name: 'Name' }).click();
		await expect(rows.first().locator('td:nth-child(2)')).not.toHaveText(name);
		await expect(rows.first().getByRole('checkbox', { name: 'Select row' })).not.toBeChecked();

		await page.getByRole('searchbox', { name: 'Search' }).fill(name);
		const found = rows.filter({ has: page.locator('td:nth-child(2)', { hasText: new RegExp(`^${name}$`) }) });
		await expect(found).toHaveCount(1);
		expect(await found.innerText()).toBe(cells);
		await expect(found.getByRole('checkbox', { name: 'Select row' })).toBeChecked();
	});

	test('shows the empty state of a search without results', async ({ openAs, page }) => {
		await openRegister(openAs, '?search=no-such-document');
		await expect(page.getByText('No results match your search criteria.')).toBeVisible();
	});

	test('exports the filtered rows as CSV and PDF', async ({ openAs, page }) => {
		await openRegister(openAs, `?filter_company=${encodeURIComponent(encodeURIComponent('=Formula Pty'))}`);
		await page.getByRole('button', { name: 'Export' }).click();
		const csvDownload = page.waitForEvent('download');
		await page.getByRole('menuitem', { name: 'CSV' }).click();
		const csvFile = await csvDownload;
		expect(csvFile.suggestedFilename()).toBe('table-export.csv');
		const csv = await readFile((await csvFile.path())!, 'utf8');
		const lines = csv.trimEnd().split('\r\n');
		expect(lines[0]).toBe('name,discipline,status,company,size,amount,dateModified');
		expect(lines.length).toBeGreaterThan(2);
		for (const line of lines.slice(1)) expect(line).toContain(",'=Formula Pty,");

		await page.getByRole('button', { name: 'Export' }).click();
		const pdfDownload = page.waitForEvent('download');
		// The PDF is laid out in a worker, not in the page.
		const worker = page.waitForEvent('worker');
		await page.getByRole('menuitem', { name: 'PDF' }).click();
		expect((await worker).url()).toContain('pdf.worker');
		const pdfFile = await pdfDownload;
		expect(pdfFile.suggestedFilename()).toBe('table-export.pdf');
		const pdf = await readFile((await pdfFile.path())!, 'latin1');
		expect(pdf.startsWith('%PDF-')).toBe(true);
		expect(pdf.trimEnd().endsWith('%%EOF')).toBe(true);
		// Long values wrap inside their cells, so look for the start of one.
		expect(pdf).toContain('(=Formula');
		expect(pdf).toContain('(dateModified) Tj');
	});
});
