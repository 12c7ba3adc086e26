import { readFile } from 'node:fs/promises';
import type { APIRequestContext, Page } from '@playwright/test';
import { demoIds, expect, test } from './fixtures';

const project = `/${demoIds.hostOrganisation}/${demoIds.project}`;
const REGISTER = `${project}/documents/register`;

/** A real PDF of `pages` pages, small enough to write inline. */
function pdf(pages: number): Buffer {
	const objects = [
		'<< /Type /Catalog /Pages 2 0 R >>',
		`<< /Type /Pages /Kids [${Array.from({ length: pages }, (_, i) => `${i + 3} 0 R`).join(' ')}] /Count ${pages} >>`,
		...Array.from({ length: pages }, () => '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>')
	];
	let body = '%PDF-1.4\n';
	const offsets: number[] = [];
	objects.forEach((object, index) => {
		offsets.push(body.length);
		body += `${index + 1} 0 obj\n${object}\nendobj\n`;
	});
	const xref = body.length;
	body += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
	for (const offset of offsets) body += `${String(offset).padStart(10, '0')} 00000 n \n`;
	body += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
	return Buffer.from(body, 'latin1');
}

const search = (page: Page, text: string) => page.getByRole('searchbox', { name: 'Search' }).fill(text);
const row = (page: Page, number: string) => page.getByRole('row').filter({ hasText: number });
const select = (page: Page, number: string) => row(page, number).getByRole('checkbox', { name: 'Select row' }).click();
const bar = (page: Page) => page.getByRole('toolbar', { name: 'Selected rows' });

/** The register data as the signed-in user sees it. */
async function registerData(request: APIRequestContext) {
	const answer = await request.get(`/api/project/${demoIds.hostOrganisation}/${demoIds.project}/documents/register`);
	return (await answer.json()).documents as {
		data: { id: string; documentNumber: string; revision: string; hasMail: boolean }[];
		revisionHistory: Record<string, unknown[]>;
	};
}

async function fault(
	request: APIRequestContext,
	secret: string,
	path: string,
	options: { times?: number; skip?: number } = {}
) {
	expect(
		(
			await request.post(`/api/test/faults?secret=${encodeURIComponent(secret)}`, {
				data: { path, fault: 'error', ...options }
			})
		).ok()
	).toBe(true);
}

test.describe('document register', () => {
	test('searches, groups by discipline, marks one obsolete and refuses to delete an issued one', async ({
		openAs,
		page
	}) => {
		await openAs('host', REGISTER);
		await expect(page.getByRole('table')).toBeVisible({ timeout: 30_000 });
		await expect(page.getByRole('button', { name: /^Discipline: Architecture/ })).toBeVisible();
		await search(page, 'footing layout');
		await expect(page.getByRole('button', { name: /^Discipline: Structural \(1\)/ })).toBeVisible();
		await expect(row(page, 'RSA-ST-102')).toBeVisible();

		await search(page, 'level 2 slab');
		await row(page, 'RSA-ST-104').getByRole('button', { name: 'Open menu' }).click();
		// Marking one obsolete reloads the whole page.
		const reloaded = page.waitForEvent('load');
		await page.getByRole('menuitem', { name: 'Mark Obsolete' }).click();
		await reloaded;
		await search(page, 'level 2 slab');
		await expect(page.getByText('No results match your search criteria.')).toBeVisible();
		await page.getByRole('button', { name: 'Show all revisions' }).click();
		await expect(row(page, 'RSA-ST-104').filter({ hasText: 'Obsolete' })).toHaveCount(1);
		await expect(row(page, 'RSA-ST-104').filter({ hasText: 'Old' }).first()).toBeVisible();

		// An architectural drawing the design studio sent by mail.
		await page.getByRole('button', { name: 'Show all revisions' }).click();
		await search(page, 'ground floor plan');
		await select(page, 'RSA-AR-102');
		await bar(page).getByRole('button', { name: 'Delete', exact: true }).click();
		await page.getByRole('alertdialog').getByRole('button', { name: 'Delete Document' }).click();
		await expect(
			page.getByText('Cannot delete 1 document that has been issued in mail transmittals: RSA-AR-102')
		).toBeVisible();
		await expect(row(page, 'RSA-AR-102')).toBeVisible();
		// The view, transmittal and workflow hand-offs wait for their screens.
		await expect(bar(page).getByRole('button', { name: 'Issue Transmittal' })).toBeDisabled();
		await expect(page.getByRole('button', { name: 'Upload Document' })).toBeDisabled();
	});

	test('supersedes one document with a new file, and three with a failure on the second then a retry', async ({
		openAs,
		page,
		devSecret
	}) => {
		await openAs('host', REGISTER);
		await expect(page.getByRole('table')).toBeVisible({ timeout: 30_000 });
		const files = ['roof-c.pdf', 'a.pdf', 'b.pdf', 'c.pdf'].map((name) => ({
			name,
			mimeType: 'application/pdf',
			buffer: pdf(2)
		}));
		const before = await registerData(page.request);

		await search(page, 'roof framing');
		await select(page, 'RSA-ST-105');
		await bar(page).getByRole('button', { name: 'Bulk Supersede' }).click();
		const dialog = page.getByRole('dialog', { name: 'Bulk Supersede Documents' });
		await dialog.getByLabel('Choose Files').setInputFiles(files[0]!);
		await dialog.getByRole('button', { name: 'Supersede Documents' }).click();
		await expect(page.getByText('Successfully superseded 1 document(s)')).toBeVisible();
		const superseded = await registerData(page.request);
		expect(superseded.revisionHistory['RSA-ST-105']).toHaveLength(before.revisionHistory['RSA-ST-105']!.length + 1);
		expect(superseded.data.find((document) => document.documentNumber === 'RSA-ST-105')!.hasMail).toBe(false);

		await search(page, 'retaining wall');
		await select(page, 'RSA-ST-109');
		await search(page, 'stair details');
		await select(page, 'RSA-ST-108');
		await search(page, 'connection details');
		await select(page, 'RSA-ST-110');
		await bar(page).getByRole('button', { name: 'Bulk Supersede' }).click();
		await dialog.getByLabel('Choose Files').setInputFiles(files.slice(1));
		await fault(page.request, devSecret, '/api/documents/register/create', { skip: 1, times: 1 });
		await dialog.getByRole('button', { name: 'Supersede Documents' }).click();
		await expect(page.getByText('Superseded 1 of 3')).toBeVisible();
		await expect(dialog.getByText('Superseded', { exact: true })).toHaveCount(1);
		// Only the two left are sent again.
		await dialog.getByRole('button', { name: 'Supersede Documents' }).click();
		await expect(page.getByText('Successfully superseded 3 document(s)')).toBeVisible();
		const after = await registerData(page.request);
		for (const number of ['RSA-ST-108', 'RSA-ST-109', 'RSA-ST-110']) {
			const history = before.revisionHistory[number]!.length;
			expect(after.revisionHistory[number], number).toHaveLength(history + 1);
		}
	});

	test('combines two PDFs into one of their pages, zips them and makes a public link', async ({
		openAs,
		page,
		serviceURL
	}) => {
		await openAs('host', REGISTER);
		await expect(page.getByRole('table')).toBeVisible({ timeout: 30_000 });
		const data = await registerData(page.request);
		const chosen = ['RSA-CV-101', 'RSA-CV-102'];
		await search(page, 'bulk earthworks');
		await select(page, chosen[0]!);
		await search(page, 'stormwater layout');
		await select(page, chosen[1]!);

		const combining = page.waitForEvent('download');
		await bar(page).getByRole('button', { name: 'Download as Single PDF' }).click();
		const combined = await combining;
		expect(combined.suggestedFilename()).toBe('combined-documents.pdf');
		await expect(page.getByText('PDFs combined successfully')).toBeVisible();
		// The service's PDF library counts the pages of the result.
		const counts = await Promise.all(
			chosen.map(async (number) => {
				const id = data.data.find((document) => document.documentNumber === number)!.id;
				return (await (await page.request.get(`/api/documents/${id}/pagecount`)).json()).data.pageCount as number;
			})
		);
		const stored = await page.request.post(
			`/api/files/storage?key=documents%2FCombinedCheck0000001-combined.pdf&contentType=application%2Fpdf&projectId=${demoIds.project}&organisationId=${demoIds.hostOrganisation}`,
			{
				multipart: {
					file: { name: 'combined.pdf', mimeType: 'application/pdf', buffer: await readFile((await combined.path())!) }
				}
			}
		);
		const id = (await stored.json()).documentId as string;
		const total = (await (await page.request.get(`/api/documents/${id}/pagecount`)).json()).data.pageCount;
		expect(total).toBe(counts[0]! + counts[1]!);

		const zipping = page.waitForEvent('download');
		await bar(page).getByRole('button', { name: 'Download as Zip' }).click();
		expect((await zipping).suggestedFilename()).toBe('documents.zip');

		await bar(page).getByRole('button', { name: 'Public Link' }).click();
		const dialog = page.getByRole('dialog', { name: 'Create Public Link' });
		await expect(dialog.getByText('RSA-CV-101')).toBeVisible();
		await dialog.getByRole('button', { name: 'Create Link' }).click();
		await expect(page.getByText('Public link created successfully')).toBeVisible();
		// On the web a shared link starts with the page's own origin: here the service's public address.
		const origin = serviceURL.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
		await expect(dialog.getByLabel('Public Link')).toHaveValue(new RegExp(`^${origin}/public/[A-Za-z0-9_-]{30,}$`));
		await expect(dialog.getByText('• Expires in 7 days')).toBeVisible();
		await expect(dialog.getByText('• 2 documents')).toBeVisible();
	});

	test('a temporary upload is registered from the temporary page, and details show revisions and mail', async ({
		openAs,
		page
	}) => {
		await openAs('host', `${project}/documents/temp`);
		await expect(page.getByRole('heading', { name: 'Temporary Documents' })).toBeVisible({ timeout: 30_000 });
		await expect(page.getByRole('button', { name: 'Register Document' })).toBeDisabled();
		await row(page, 'Site-plan.pdf').getByRole('checkbox', { name: 'Select row' }).click();
		await page.getByRole('button', { name: 'Register Document (1)' }).click();
		await page.getByRole('alertdialog').getByRole('button', { name: 'Register Document' }).click();
		await expect(page.getByText('Documents registered successfully')).toBeVisible();
		await expect(row(page, 'Site-plan.pdf')).toHaveCount(0);

		const data = await registerData(page.request);
		const plan = data.data.find((document) => document.documentNumber === 'RSA-AR-102')!;
		await page.goto(`${project}/documents/${plan.id}`);
		// A registered document opens on its preview, with its mark-up.
		await expect(page.getByRole('tab', { name: 'Preview' })).toHaveAttribute('aria-selected', 'true');
		await expect(page.getByTitle('PDF page viewer')).toBeVisible();
		const revisions = page.getByRole('complementary', { name: 'Revisions' });
		await expect(revisions.getByRole('link')).toHaveCount(data.revisionHistory['RSA-AR-102']!.length);
		await expect(revisions.locator('[aria-current="page"]')).toContainText(`Rev. ${plan.revision}`);
		await page.getByRole('tab', { name: 'Mail References' }).click();
		const references = page.getByRole('tabpanel', { name: 'Mail References' });
		await expect(references.getByText(/^NDS-TRN-\d+$/).first()).toBeVisible();
		await expect(references.getByText('Northgate Design Studio').first()).toBeVisible();
	});
});

test.describe('document settings', () => {
	async function newProject(request: APIRequestContext, name: string): Promise<string> {
		const answer = await request.post('/api/add-project', { data: { name, organisationId: demoIds.hostOrganisation } });
		expect(answer.ok()).toBe(true);
		return (await answer.json()).projectId as string;
	}

	test('a project without settings activates the organisation templates, or creates defaults list by list', async ({
		openAs,
		page,
		devSecret
	}) => {
		await openAs('host', '/dashboard');
		const activated = await newProject(page.request, `Activate ${Date.now().toString(36)}`);
		await page.goto(`/${demoIds.hostOrganisation}/${activated}/documents/register`);
		await expect(page.getByRole('heading', { name: 'Documents Settings Required' })).toBeVisible({ timeout: 30_000 });
		await page.getByRole('button', { name: 'Activate for Project' }).click();
		await page.getByRole('alertdialog').getByRole('button', { name: 'Activate' }).click();
		await expect(page.getByText('Document settings activated for this project')).toBeVisible();
		await expect(page.getByRole('table')).toBeVisible();

		const fresh = await newProject(page.request, `Defaults ${Date.now().toString(36)}`);
		await page.goto(`/${demoIds.hostOrganisation}/${fresh}/documents/register`);
		await fault(page.request, devSecret, `/api/projects/${fresh}/documents/templates/document-statuses/defaults`, {
			times: 1
		});
		await page.getByRole('button', { name: 'Create New Defaults' }).click();
		await page.getByRole('alertdialog').getByRole('button', { name: 'Create Settings' }).click();
		await expect(page.getByText('Failed to create document statuses')).toBeVisible();
		await expect(page.getByRole('heading', { name: 'Documents Settings Required' })).toBeVisible();
		const requests: string[] = [];
		page.on('request', (request) => request.method() === 'POST' && requests.push(new URL(request.url()).pathname));
		await page.getByRole('button', { name: 'Create New Defaults' }).click();
		await page.getByRole('alertdialog').getByRole('button', { name: 'Create Settings' }).click();
		await expect(page.getByText('Document settings created for this project')).toBeVisible();
		await expect(page.getByRole('table')).toBeVisible();
		expect(requests.filter((path) => path.endsWith('/defaults'))).toEqual([
			`/api/projects/${fresh}/documents/templates/document-statuses/defaults`
		]);

		await page.goto(`/${demoIds.hostOrganisation}/${fresh}/tools/document-templates`);
		const types = page.getByRole('region', { name: 'Organisation Document Types' });
		await expect(types.getByText('Inactive', { exact: true }).first()).toBeVisible({ timeout: 30_000 });
		await types.getByRole('button', { name: 'Activate All', exact: true }).click();
		await expect(page.getByText('All document types activated for this project')).toBeVisible();
		await expect(types.getByText('Inactive', { exact: true })).toHaveCount(0);
	});
});
