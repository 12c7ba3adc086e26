import type { APIRequestContext, Page } from '@playwright/test';
import { demoIds, expect, test } from './fixtures';

const project = `/${demoIds.hostOrganisation}/${demoIds.project}`;
const view = (...ids: string[]) => `${project}/documents/view?ids=${ids.join(',')}`;

// The viewer loads pdf.js into a frame per document; a busy machine needs more than the defaults.
test.describe.configure({ timeout: 120_000 });

/** The ids of the current revisions of the demo numbers. */
async function current(request: APIRequestContext, ...numbers: string[]): Promise<string[]> {
	const answer = await request.post('/api/documents/find-by-number', {
		data: { documentNumbers: numbers, projectId: demoIds.project }
	});
	const { results } = (await answer.json()) as { results: Record<string, { id: string }> };
	return numbers.map((number) => results[number]!.id);
}

async function annotations(request: APIRequestContext, id: string) {
	const answer = await request.get(`/api/documents/${id}/annotations`);
	return (
		(await answer.json()) as {
			data: {
				id: string;
				annotationType: string;
				content: string | null;
				annotationData: { x: number; width: number };
			}[];
		}
	).data;
}

const frame = (page: Page) => page.frameLocator('iframe[title="PDF page viewer"]');
const pageOne = (page: Page) => frame(page).locator('.page[data-page-number="1"]');

/** Drags across the first page between two points given as fractions of the page. */
async function dragOnPage(page: Page, from: [number, number], to: [number, number]) {
	await expect(pageOne(page).locator('svg.markup-layer')).toBeAttached({ timeout: 60_000 });
	const box = (await pageOne(page).boundingBox())!;
	await page.mouse.move(box.x + box.width * from[0], box.y + box.height * from[1]);
	await page.mouse.down();
	await page.mouse.move(box.x + box.width * ((from[0] + to[0]) / 2), box.y + box.height * ((from[1] + to[1]) / 2), {
		steps: 3
	});
	await page.mouse.move(box.x + box.width * to[0], box.y + box.height * to[1], { steps: 3 });
	await page.mouse.up();
}

test.describe('document viewer', () => {
	test('opens three documents in tabs, reorders them, splits the view, and opens from the register', async ({
		openAs,
		page
	}) => {
		await openAs('host', `${project}/documents/register`);
		const ids = await current(page.request, 'A-101', 'S-205', 'RSA-AR-101');
		await page.goto(view(...ids));
		const tabs = page.getByRole('tablist', { name: 'Open documents' }).getByRole('tab');
		await expect(tabs).toHaveText(['A-101_C.pdf', 'S-205_1.pdf', /RSA-AR-101_/]);
		await expect(page).toHaveTitle('View Documents (3) | Quenby');

		await tabs.nth(2).dragTo(tabs.nth(0));
		await expect(page).toHaveURL(new RegExp(`ids=${ids[2]}%2C${ids[0]}%2C${ids[1]}`));
		// The active document stays active where it landed.
		await expect(tabs.nth(1)).toHaveAttribute('aria-selected', 'true');

		await page.getByRole('button', { name: 'Split View' }).click();
		await expect(page.getByRole('region', { name: 'Left document' })).toContainText('A-101_C.pdf');
		await expect(page.getByRole('region', { name: 'Right document' })).toContainText(/RSA-AR-101_/);
		await expect(page).toHaveURL(/viewMode=split/);
		await page.getByRole('button', { name: 'Exit Split View' }).click();
		await expect(tabs).toHaveCount(3);

		// A drawing of several pages opens in the preview dialog, a one-page one in the viewer.
		await page.goto(`${project}/documents/register`);
		await page.getByRole('searchbox', { name: 'Search' }).fill('site plan');
		await page.getByRole('row').filter({ hasText: 'RSA-AR-101' }).getByRole('button', { name: 'RSA-AR-101' }).click();
		const dialog = page.getByRole('dialog');
		await expect(dialog.getByRole('tab', { name: 'Annotate' })).toBeVisible();
		await expect(dialog.getByRole('button', { name: 'Enable Overlay Mode' })).toBeDisabled();
		await page.keyboard.press('Escape');
		await page.getByRole('searchbox', { name: 'Search' }).fill('coordination plan');
		await page.getByRole('button', { name: 'A-101', exact: true }).click();
		await expect(page).toHaveURL(new RegExp(`documents/view\\?ids=${ids[0]}`));
	});

	test('draws a rectangle and a text note that survive a reload, then moves and resizes one', async ({
		openAs,
		page
	}) => {
		await openAs('host', `${project}/documents/register`);
		const [plan] = await current(page.request, 'A-101');
		const before = (await annotations(page.request, plan!)).length;
		await page.goto(view(plan!));

		await page.getByRole('button', { name: 'Rectangle (R)' }).click();
		await dragOnPage(page, [0.55, 0.1], [0.8, 0.25]);
		await expect.poll(async () => (await annotations(page.request, plan!)).length).toBe(before + 1);

		await page.getByRole('button', { name: 'Text', exact: true }).click();
		await dragOnPage(page, [0.1, 0.33], [0.45, 0.4]);
		await frame(page).getByRole('textbox', { name: 'Annotation text' }).fill('Coordinate with S-205');
		await frame(page).getByRole('textbox', { name: 'Annotation text' }).press('Control+Enter');
		await expect.poll(async () => (await annotations(page.request, plan!)).length).toBe(before + 2);

		await page.reload();
		await expect(pageOne(page).locator('g[data-annotation-type="rectangle"]')).toHaveCount(2, { timeout: 60_000 });
		await expect(pageOne(page).locator('svg.markup-layer')).toContainText('Coordinate with');
		// The seeded note and the new one both name S-205, which the project has: links.
		await expect(pageOne(page).locator('[data-number-link="S-205"]').first()).toBeAttached();

		const drawn = (await annotations(page.request, plan!)).find(
			(item) => item.annotationType === 'rectangle' && item.annotationData.x > 0.5
		)!;
		await page.getByRole('button', { name: 'Select tool (V)' }).click();
		await dragOnPage(page, [0.6, 0.12], [0.65, 0.2]);
		await expect
			.poll(async () => (await annotations(page.request, plan!)).find((item) => item.id === drawn.id)!.annotationData.x)
			.toBeCloseTo(drawn.annotationData.x + 0.05, 1);
		const movedBox = (await annotations(page.request, plan!)).find((item) => item.id === drawn.id)!.annotationData;
		const handle = pageOne(page).locator('rect[data-handle="e"]');
		const at = (await handle.boundingBox())!;
		await page.mouse.move(at.x + 4, at.y + 4);
		await page.mouse.down();
		await page.mouse.move(at.x + 60, at.y + 4, { steps: 4 });
		await page.mouse.up();
		await expect
			.poll(
				async () => (await annotations(page.request, plan!)).find((item) => item.id === drawn.id)!.annotationData.width
			)
			.toBeGreaterThan(movedBox.width + 0.02);
	});

	test('a shape that fails to save stays on the page, unsaved, until retried', async ({ openAs, page, devSecret }) => {
		await openAs('host', `${project}/documents/register`);
		const [beam] = await current(page.request, 'S-205');
		await page.goto(view(beam!));
		const before = (await annotations(page.request, beam!)).length;
		// The fault names the path for every method: let the list load first, so it meets the save.
		await expect(pageOne(page).locator('svg.markup-layer')).toBeAttached({ timeout: 60_000 });
		await page.waitForLoadState('networkidle');
		await page.request.post(`/api/test/faults?secret=${encodeURIComponent(devSecret)}`, {
			data: { path: `/api/documents/${beam}/annotations`, fault: 'error', times: 1 }
		});
		await page.getByRole('button', { name: 'Circle (C)' }).click();
		await dragOnPage(page, [0.2, 0.1], [0.4, 0.3]);
		await expect(page.locator('[data-sonner-toast][data-type="error"]')).toBeVisible();
		const unsaved = frame(page).getByRole('group', { name: 'Unsaved annotation' });
		await expect(unsaved).toBeVisible();
		await expect(pageOne(page).locator('g[data-unsaved="true"][data-annotation-type="circle"]')).toHaveCount(1);
		expect(await annotations(page.request, beam!)).toHaveLength(before);

		await unsaved.getByRole('button', { name: 'Retry' }).click();
		await expect(unsaved).toHaveCount(0);
		await expect.poll(async () => (await annotations(page.request, beam!)).length).toBe(before + 1);
	});

	test('overlays another single-page drawing, and a long sheet shows its first rows', async ({ openAs, page }) => {
		await openAs('host', `${project}/documents/register`);
		const [plan, beam, schedule] = await current(page.request, 'A-101', 'S-205', 'RSA-ME-901');
		await page.goto(view(plan!));
		await page.getByRole('button', { name: 'Enable Overlay Mode' }).click();
		await page.getByRole('button', { name: /^Layers/ }).click();
		await expect(page.getByText('No overlay layers. Use the Layers dropdown menu to add layers.')).toBeVisible();
		await page.getByRole('button', { name: 'Add overlay layer' }).click();
		await page.getByRole('combobox', { name: 'Search PDFs...' }).fill('S-205');
		await page.getByRole('option', { name: /S-205 - Transfer beam details/ }).click();
		const overlay = page.locator('iframe[title="Overlay S-205_1.pdf"]');
		await expect(overlay).toBeAttached();
		await expect(overlay.contentFrame().locator('.page[data-page-number="1"] canvas')).toBeAttached({
			timeout: 60_000
		});
		await expect(page.getByRole('listitem', { name: 'S-205_1.pdf' })).not.toContainText('Loading overlay...');
		await page.getByRole('listitem', { name: 'S-205_1.pdf' }).getByRole('button', { name: 'Remove layer' }).click();
		await expect(overlay).toHaveCount(0);
		void beam;

		await page.goto(view(schedule!));
		await expect(page.getByText('Large dataset: Showing first 5,000 rows of 12,000 for performance.')).toBeVisible({
			timeout: 60_000
		});
		await expect(page.getByRole('grid', { name: 'Sheet Sheet1' }).getByRole('row')).toHaveCount(5001);
	});
});
