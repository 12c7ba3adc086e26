import type { Page } from '@playwright/test';
import { demoIds, expect, test } from './fixtures';

const LIBRARY = `/${demoIds.hostOrganisation}/documents`;
const api = `/api/${demoIds.hostOrganisation}/documents`;

// Each flow loads the workspace and several dialogs; a busy machine needs more than the defaults.
test.describe.configure({ timeout: 90_000 });

/** Drops files from outside onto an element, as a file manager would. */
async function dropFiles(page: Page, selector: string, files: { name: string; type: string; text: string }[]) {
	await page
		.locator(selector)
		.first()
		.evaluate((element, list) => {
			const data = new DataTransfer();
			for (const file of list) data.items.add(new File([file.text], file.name, { type: file.type }));
			element.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
		}, files);
}

async function newFolder(page: Page, name: string) {
	await page.getByRole('button', { name: 'New Folder' }).click();
	await page.getByLabel('Folder Name').fill(name);
	await page.getByRole('button', { name: 'Create Folder' }).click();
	await expect(page.getByText('Folder created successfully').first()).toBeVisible();
}

const entryRow = (page: Page, name: string) => page.getByRole('row').filter({ hasText: name });

/** The names of the entries in a stored (uncompressed) ZIP file. */
function zipEntries(bytes: Buffer): string[] {
	const names: string[] = [];
	for (let at = bytes.indexOf('PK\x01\x02'); at >= 0; at = bytes.indexOf('PK\x01\x02', at + 4)) {
		const length = bytes.readUInt16LE(at + 28);
		names.push(bytes.subarray(at + 46, at + 46 + length).toString('utf8'));
	}
	return names;
}

test('builds a folder tree, uploads by drop, supersedes, shares a folder and the link expires', async ({
	openAs,
	page,
	browser,
	serviceURL,
	devSecret
}) => {
	await openAs('host', LIBRARY);
	await newFolder(page, 'Handover');
	await entryRow(page, 'Handover').getByRole('button', { name: 'Handover', exact: true }).click();
	await expect(page).toHaveURL(/\?folder=/);
	await newFolder(page, 'Manuals');
	await entryRow(page, 'Manuals').getByRole('button', { name: 'Manuals', exact: true }).click();
	// Opening a folder two levels down expands its ancestors in the tree and remembers them.
	await expect(page.getByRole('treeitem', { name: /Handover/ })).toHaveAttribute('aria-expanded', 'true');
	const stored = await page.evaluate(() => localStorage.getItem('quenby_orgDocs_treeState_harbourline'));
	expect(JSON.parse(stored ?? '{}').expandedFolderIds).toHaveLength(2);

	await dropFiles(page, 'section[aria-label="Documents"]', [{ name: 'pump.txt', type: 'text/plain', text: 'pump v1' }]);
	await expect(page.getByText('1 file uploaded successfully')).toBeVisible();
	await expect(entryRow(page, 'pump.txt')).toContainText('Version 1');

	await entryRow(page, 'pump.txt').getByRole('button', { name: 'Actions for pump.txt' }).click();
	await page.getByRole('menuitem', { name: 'Supersede' }).click();
	await page
		.getByLabel('New file')
		.setInputFiles({ name: 'pump-v2.txt', mimeType: 'text/plain', buffer: Buffer.from('pump v2') });
	await page.getByRole('button', { name: 'Supersede Document' }).click();
	await expect(page.getByText('Document superseded with new version')).toBeVisible();
	await expect(entryRow(page, 'pump-v2.txt')).toContainText('Version 2');

	// Share the top folder and open the link without an account.
	await page
		.getByRole('complementary', { name: 'Folder tree' })
		.getByRole('button', { name: 'Documents', exact: true })
		.click();
	await entryRow(page, 'Handover').getByRole('checkbox').click();
	await page.getByRole('toolbar', { name: 'Selection' }).getByRole('button', { name: 'Share' }).click();
	await expect(page.getByRole('dialog')).toContainText('Create a public link to share 1 folder with others.');
	await page.getByRole('button', { name: 'Create Link' }).click();
	const link = await page.getByLabel('Public Link').inputValue();
	expect(link.startsWith(`${serviceURL}/public/organisation/`)).toBe(true);
	const token = decodeURIComponent(link.split('/').pop() ?? '');

	const visitor = await browser.newContext({ baseURL: serviceURL });
	const shared = await visitor.newPage();
	await shared.goto(link);
	await expect(shared.getByText('Folders (1)')).toBeVisible();
	await shared.getByRole('link', { name: /Handover/ }).click();
	await shared.getByRole('link', { name: /Manuals/ }).click();
	await expect(shared.getByRole('navigation', { name: 'Breadcrumb' })).toContainText(
		/Home\s*\/\s*Handover\s*\/\s*Manuals/
	);
	await expect(shared.getByTestId('shared-document')).toContainText('v2');

	const zip = await visitor.request.get(`/api/public/organisation/${token}/download-all`);
	expect(zip.status()).toBe(200);
	expect(zipEntries(await zip.body())).toEqual(['Handover/Manuals/pump-v2.txt']);
	// A folder outside the shared set is refused, signed out or not.
	const outside = (await (await page.request.get(`/api/organisation/harbourline/documents`)).json()).tree.find(
		(folder: { name: string }) => folder.name === 'Safety'
	);
	expect((await visitor.request.get(`/api/public/organisation/${token}/folder/${outside.id}`)).status()).toBe(404);

	await page.request.post(`/api/test/clock?secret=${encodeURIComponent(devSecret)}`, {
		data: { advanceMs: 8 * 24 * 3600 * 1000 }
	});
	await shared.goto(link);
	await expect(shared.getByRole('heading', { name: 'Link Expired' })).toBeVisible();
	await visitor.close();
});

test('a template granted download only cannot delete, and a folder is not moved into its child', async ({
	openAs,
	page,
	browser,
	serviceURL,
	demoSessions
}) => {
	await openAs('host', LIBRARY);
	await newFolder(page, 'Tender Returns');
	await entryRow(page, 'Tender Returns').getByRole('button', { name: 'Actions for Tender Returns' }).click();
	await page.getByRole('menuitem', { name: 'Manage Access' }).click();
	await expect(page.getByText('No permissions granted yet. Use the form below to grant access.')).toBeVisible();
	await page.getByLabel('Permission Template').selectOption({ label: 'Organisation Member' });
	const dialog = page.getByRole('dialog');
	await dialog.getByText('View', { exact: true }).click();
	await dialog.getByText('Download', { exact: true }).click();
	await page.getByRole('button', { name: 'Grant Permission' }).click();
	await expect(page.getByText('Permission granted successfully')).toBeVisible();
	await page.keyboard.press('Escape');

	const folders = (await (await page.request.get(`/api/organisation/harbourline/documents`)).json()).tree;
	const folder = folders.find((entry: { name: string }) => entry.name === 'Tender Returns');
	const uploaded = await page.request.post(`${api}/upload`, {
		multipart: {
			folderId: folder.id,
			file: { name: 'return.txt', mimeType: 'text/plain', buffer: Buffer.from('a return') }
		}
	});
	const documentId = (await uploaded.json()).document.id;

	const member = await browser.newContext({ baseURL: serviceURL });
	await member.addCookies(await demoSessions('member'));
	expect((await member.request.get(`${api}/documents/${documentId}/download`)).status()).toBe(200);
	expect((await member.request.delete(`${api}/documents/${documentId}`)).status()).toBe(403);
	await member.close();

	// The move dialog offers no place inside the folder itself, and the service refuses one too.
	await newFolder(page, 'Archive');
	await entryRow(page, 'Archive').getByRole('button', { name: 'Archive', exact: true }).click();
	await newFolder(page, 'Old');
	await page
		.getByRole('complementary', { name: 'Folder tree' })
		.getByRole('button', { name: 'Documents', exact: true })
		.click();
	await entryRow(page, 'Archive').getByRole('button', { name: 'Actions for Archive' }).click();
	await page.getByRole('menuitem', { name: 'Move to' }).click();
	const destinations = page.getByRole('listbox', { name: 'Destination' });
	await expect(destinations.getByRole('option', { name: 'Tender Returns' })).toBeVisible();
	await expect(destinations.getByRole('option', { name: 'Old' })).toHaveCount(0);
	await page.keyboard.press('Escape');
	const tree = (await (await page.request.get(`/api/organisation/harbourline/documents`)).json()).tree;
	const id = (name: string) => tree.find((entry: { name: string }) => entry.name === name).id;
	const refused = await page.request.patch(`${api}/folders/${id('Archive')}`, { data: { parentFolderId: id('Old') } });
	expect(refused.status()).toBe(409);
});
