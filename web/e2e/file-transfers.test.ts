import { mkdtemp, open, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Page } from '@playwright/test';
import { expect, test, type OpenAs } from './fixtures';

async function openTransfers(openAs: OpenAs) {
	const page = await openAs('host', '/dev/files?organisationId=harbourline&projectId=riverside');
	await expect(page.getByRole('heading', { name: 'File transfers demo' })).toBeVisible({ timeout: 30_000 });
}

const storedRow = (page: Page, name: string) =>
	page.getByRole('region', { name: 'Stored files' }).locator('div[data-document-id]', { hasText: name });

test.describe('file transfers against the local service', () => {
	let folder: string;
	test.beforeEach(async () => {
		folder = await mkdtemp(join(tmpdir(), 'quenby-e2e-'));
	});
	test.afterEach(async () => {
		await rm(folder, { recursive: true, force: true });
	});

	test('uploads documents, previews one, downloads one and zips two', async ({ openAs, page }) => {
		const notes = join(folder, 'Site notes #1.txt');
		const plan = join(folder, 'Level 1 plan.pdf');
		await writeFile(notes, 'Pour level 2 slab on Friday.\n');
		await writeFile(plan, '%PDF-1.4\n% demo\n');
		await openTransfers(openAs);
		await page.getByLabel('Choose files').setInputFiles([notes, plan]);
		await expect(storedRow(page, 'Site notes #1.txt')).toBeVisible();
		await expect(storedRow(page, 'Level 1 plan.pdf')).toBeVisible();

		await storedRow(page, 'Site notes #1.txt').getByRole('button', { name: 'Preview' }).click();
		const frame = page.frameLocator('iframe[title="Preview of Site notes #1.txt"]');
		await expect(frame.locator('body')).toContainText('Pour level 2 slab on Friday.');
		await page.getByRole('button', { name: 'Close preview' }).click();
		await expect(page.getByRole('region', { name: 'Preview' })).toHaveCount(0);

		const saving = page.waitForEvent('download');
		await storedRow(page, 'Site notes #1.txt').getByRole('button', { name: 'Download' }).click();
		const saved = await saving;
		expect(saved.suggestedFilename()).toBe('Site notes #1.txt');
		expect(await readFile((await saved.path())!, 'utf8')).toBe('Pour level 2 slab on Friday.\n');

		await page.getByRole('checkbox', { name: 'Choose Site notes #1.txt' }).click();
		await page.getByRole('checkbox', { name: 'Choose Level 1 plan.pdf' }).click();
		const zipping = page.waitForEvent('download');
		await page.getByRole('button', { name: 'Download ZIP' }).click();
		const zip = await zipping;
		expect(zip.suggestedFilename()).toBe('documents.zip');
		await expect(page.getByText('ZIP file created successfully')).toBeVisible();
		const bytes = await readFile((await zip.path())!);
		expect(bytes.subarray(0, 4)).toEqual(Buffer.from([0x50, 0x4b, 0x03, 0x04]));
		const text = bytes.toString('latin1');
		expect(text).toContain('Site notes #1.txt');
		expect(text).toContain('Level 1 plan.pdf');
		expect(text).toContain('Pour level 2 slab on Friday.');

		await storedRow(page, 'Level 1 plan.pdf').getByRole('button', { name: 'Delete' }).click();
		await expect(storedRow(page, 'Level 1 plan.pdf')).toHaveCount(0);
	});

	test('uploads a file just over 500 MiB in parts', async ({ openAs, page }) => {
		test.setTimeout(600_000);
		const size = 524_288_000 + 4096;
		const big = join(folder, 'Tower model.ifc');
		const file = await open(big, 'w');
		// Real bytes at each part boundary, so a part sent out of place would be caught by its size.
		await file.write(Buffer.from('ISO-10303-21;\n'), 0, 14, 0);
		await file.write(Buffer.from('END-ISO-10303-21;\n'), 0, 18, size - 18);
		await file.close();

		await openTransfers(openAs);
		const parts: string[] = [];
		page.on('request', (request) => {
			// Parts go to the addresses the service handed out, not to the session's own operations.
			if (request.method() === 'PUT') parts.push(new URL(request.url()).pathname);
		});
		await page.getByLabel('Choose files').setInputFiles(big);
		const progress = page.getByRole('progressbar', { name: 'Upload progress Tower model.ifc' });
		await expect(progress).toBeVisible();
		const row = storedRow(page, 'Tower model.ifc');
		await expect(row).toBeVisible({ timeout: 540_000 });
		await expect(row).toHaveAttribute('data-size', String(size));
		expect(parts).toHaveLength(6);
		expect(parts.map((path) => path.split('/').pop())).toEqual(['1', '2', '3', '4', '5', '6']);

		await row.getByRole('button', { name: 'Delete' }).click();
		await expect(row).toHaveCount(0);
	});
});
