import { demoIds, expect, test } from './fixtures';

const projectRoot = `/${demoIds.hostOrganisation}/${demoIds.project}`;

/** A calendar day `offset` days from today, as a date field takes it. */
function day(offset: number): string {
	const date = new Date();
	date.setDate(date.getDate() + offset);
	return `${date.getFullYear()}-${String(date.getMonth() + 1).padStart(2, '0')}-${String(date.getDate()).padStart(2, '0')}`;
}

test('the open items "Due Date" filter keeps only the items due inside the chosen days', async ({ openAs, page }) => {
	await openAs('host', `${projectRoot}/open-items`);
	await page.getByRole('radio', { name: 'All Open Items' }).click();
	const titles = page.locator('tbody tr td:nth-child(2)');
	// Among the demo items: one fell due 2 days ago, others fall due in 3, 9 and 12 days.
	await expect(titles.filter({ hasText: 'Structural drawings S-201' })).toHaveCount(1);

	await page.getByRole('button', { name: 'Add Filter' }).click();
	await page.getByRole('option', { name: 'Due Date' }).click();
	await page.getByLabel('Start').fill(day(0));
	await page.getByLabel('End').fill(day(10));
	await page.keyboard.press('Escape');
	await expect(page.getByRole('list', { name: 'Active filters' })).toContainText(`${day(0)} – ${day(10)}`);
	for (const [title, shown] of [
		['Structural drawings S-201', 0],
		['RFI-012 Balcony balustrade', 1],
		['Instruction 007 Level 5', 1],
		['Progress claim 4 approval', 0]
	] as const) {
		await expect(titles.filter({ hasText: title })).toHaveCount(shown);
	}
	// Every row left falls due inside the range.
	const due = await page.locator('tbody tr td:nth-child(4)').allTextContents();
	const inside = (text: string) => {
		const date = new Date(text.trim());
		return date >= new Date(`${day(0)}T00:00:00`) && date <= new Date(`${day(10)}T23:59:59`);
	};
	expect(due.filter((text) => !inside(text))).toEqual([]);

	// The range survives a reload through the address.
	await page.reload();
	await page.getByRole('radio', { name: 'All Open Items' }).click();
	await expect(titles.filter({ hasText: 'Progress claim 4 approval' })).toHaveCount(0);
	await expect(titles.filter({ hasText: 'RFI-012 Balcony balustrade' })).toHaveCount(1);
});

test('recent activity shows a ten-row skeleton while loading, then filters by "Date"', async ({ openAs, page }) => {
	let release: () => void = () => undefined;
	const held = new Promise<void>((resolve) => (release = resolve));
	await page.route('**/api/project/*/*/recent-activity', async (route) => {
		await held;
		await route.continue();
	});
	await openAs('host', `${projectRoot}/dashboard`);
	await page.getByRole('link', { name: 'View all activity' }).click();
	const skeleton = page.getByRole('status', { name: 'Loading' });
	await expect(skeleton).toBeVisible();
	// A header row and ten rows of five cells.
	await expect(skeleton.locator('.rounded-md.border > div')).toHaveCount(11);
	await expect(skeleton.locator('.rounded-md.border > div').last().locator('> *')).toHaveCount(5);
	release();
	await expect(skeleton).toBeHidden();

	await page.getByRole('radio', { name: 'All Recent Items' }).click();
	await page.getByRole('button', { name: 'Add Filter' }).click();
	await page.getByRole('option', { name: 'Date' }).click();
	await page.getByLabel('Start').fill(day(-1));
	await page.keyboard.press('Escape');
	// The demo activity happened 2, 20, 50, 100, 400 and 900 hours ago; the rows are grouped by type.
	const groups = page.locator('tbody tr button[aria-expanded]');
	await expect(groups).toHaveCount(2);
	const shown = (await groups.allTextContents()).map((text) => text.replace(/\s+/g, ' ').trim());
	expect(shown.sort()).toEqual(['Type: Document (1)', 'Type: Mail (1)']);
});

test('a failed dashboard load offers "Try Again", never the page for users without an organisation', async ({
	openAs,
	page
}) => {
	let failing = true;
	await page.route('**/api/dashboard', (route) =>
		failing ? route.fulfill({ status: 500, json: { error: 'Database is busy' } }) : route.continue()
	);
	await openAs('host', '/dashboard');
	const failure = page.getByRole('alert').filter({ hasText: 'Failed to load dashboard' });
	await expect(failure).toContainText('Database is busy');
	await expect(page.getByText('Join Your Team')).toHaveCount(0);
	failing = false;
	await failure.getByRole('button', { name: 'Try Again' }).click();
	await expect(page.getByRole('heading', { name: 'Organisations & Projects' })).toBeVisible();
});

test('a dashboard load refused for want of a session goes to sign-in', async ({ openAs, page }) => {
	await page.route('**/api/dashboard', (route) => route.fulfill({ status: 401, json: { error: 'Not signed in' } }));
	const signIn = page.waitForURL(`/auth?returnTo=${encodeURIComponent('/dashboard')}`);
	await openAs('host', '/dashboard');
	await signIn;
	await expect(page.getByText('Join Your Team')).toHaveCount(0);
});
