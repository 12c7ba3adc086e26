import type { Page } from '@playwright/test';
import { accountWithOrganisations, demoIds, expect as baseExpect, test, type DemoUser } from './fixtures';

const { hostOrganisation, project } = demoIds;
const projectRoot = `/${hostOrganisation}/${project}`;

// Every test loads the whole workspace with its layouts, sometimes twice; a busy machine needs more
// than the defaults.
test.describe.configure({ timeout: 90_000 });
const expect = baseExpect.configure({ timeout: 20_000 });

test('a signed-out visit to a project page goes to sign-in with the address to come back to', async ({ page }) => {
	await page.goto(`/${hostOrganisation}/${project}/contracts?view=list`);
	await expect(page).toHaveURL(
		`/auth?returnTo=${encodeURIComponent(`/${hostOrganisation}/${project}/contracts?view=list`)}`,
		{
			timeout: 15_000
		}
	);
});

function sidebar(page: Page) {
	return page.getByRole('complementary', { name: 'Sidebar' });
}

/** Opens a module's sub-items and returns the group's links. */
async function subItems(page: Page, module: string) {
	const tools = sidebar(page).getByRole('group', { name: 'Project Tools' });
	await tools.getByRole('button', { name: module }).click();
	return tools.getByRole('button', { name: module }).locator('xpath=following-sibling::ul');
}

// The demo project's members hold different templates: the owner everything, the member the working
// modules of a host organisation, the guest from another organisation only directory, mail and documents;
// every project person has the site photos.
const projectNavigation: { user: DemoUser; modules: string[]; settings: string[]; contracts: string[] | null }[] = [
	{
		user: 'host',
		modules: ['Directory', 'Mail', 'AI Chat', 'Documents', 'Quality & Safety', 'Procurement', 'Contracts'],
		settings: ['Settings', 'Tools', 'Permissions'],
		contracts: ['All Contracts', 'Budget', 'Workflows']
	},
	{
		user: 'member',
		modules: ['Directory', 'Mail', 'AI Chat', 'Documents', 'Quality & Safety', 'Procurement', 'Contracts'],
		settings: [],
		contracts: ['All Contracts']
	},
	{ user: 'guest', modules: ['Directory', 'Mail', 'Documents', 'Quality & Safety'], settings: [], contracts: null }
];

for (const { user, modules, settings, contracts } of projectNavigation) {
	test(`the project sidebar shows the ${user}'s modules by their permissions`, async ({ openAs, page }) => {
		await openAs(user, `${projectRoot}/dashboard`);
		const nav = sidebar(page).getByRole('navigation', { name: 'Navigation' });
		await expect(nav.getByRole('link', { name: 'Project Dashboard' })).toHaveAttribute(
			'href',
			`${projectRoot}/dashboard`
		);
		await expect(nav.getByRole('group', { name: 'Project Tools' }).getByRole('button')).toHaveText(modules);

		const settingsGroup = nav.getByRole('group', { name: 'Project Settings' });
		if (settings.length === 0) await expect(settingsGroup).toHaveCount(0);
		else await expect(settingsGroup.getByRole('link')).toHaveText(settings);

		if (contracts) {
			const items = await subItems(page, 'Contracts');
			await expect(items.getByRole('link', { name: /^(?!Add )/ })).toHaveText(contracts);
			// Creating a contract is its own key within the category.
			await expect(items.getByRole('link', { name: 'Add All Contracts' })).toHaveCount(user === 'host' ? 1 : 0);
		}
		const documents = await subItems(page, 'Documents');
		await expect(documents.getByRole('link', { name: 'All Documents', exact: true })).toHaveAttribute(
			'href',
			`${projectRoot}/documents/register`
		);
		await expect(documents.getByRole('link', { name: 'Add All Documents' })).toHaveAttribute(
			'href',
			`${projectRoot}/documents/upload`
		);
	});
}

test('an organisation member without settings rights sees its tools but no settings group', async ({
	openAs,
	page
}) => {
	await openAs('member', `/${hostOrganisation}/dashboard`);
	const nav = sidebar(page).getByRole('navigation', { name: 'Navigation' });
	await expect(nav.getByRole('link', { name: 'Organisation Dashboard' })).toBeVisible();
	await expect(nav.getByRole('group', { name: 'Organisation Tools' }).getByRole('button')).toHaveText([
		'Directory',
		'Documents'
	]);
	await expect(
		nav.getByRole('group', { name: 'Organisation Tools' }).getByRole('link', { name: 'Tenders' })
	).toBeVisible();
	await expect(nav.getByRole('group', { name: 'Organisation Settings' })).toHaveCount(0);

	// The organisation's document templates are a page of its tools.
	await nav.getByRole('group', { name: 'Organisation Tools' }).getByRole('button', { name: 'Documents' }).click();
	await nav.getByRole('link', { name: 'Templates' }).click();
	await expect(page).toHaveURL(`/${hostOrganisation}/tools/document-templates`);
	await expect(page.getByRole('heading', { name: 'Document Settings' })).toBeVisible();
});

test('the user menu switches the active organisation and reloads the workspace for it', async ({ page }) => {
	const suffix = Date.now().toString(36);
	const [first, second] = [`Alder Studio ${suffix}`, `Birch Studio ${suffix}`];
	await accountWithOrganisations(page.request, [first, second]);
	await page.goto('/dashboard');

	const trigger = sidebar(page).getByRole('button', { name: 'User menu' });
	await expect(trigger).toContainText(first);
	await trigger.click();
	await page.getByRole('menuitem', { name: 'Active Organisation' }).click();
	const entries = page.getByRole('menu').last().getByRole('menuitem');
	await expect(entries).toHaveText([first, second]);
	await expect(entries.filter({ hasText: first }).getByLabel('Active')).toBeVisible();

	const reload = page.waitForEvent('load');
	await entries.filter({ hasText: second }).click();
	await reload;
	await expect(page).toHaveURL(/\/dashboard\/?$/);
	await expect(trigger).toContainText(second);
	const layout = (await (await page.request.get('/api/layout')).json()) as {
		user: { organisationId: string; orgName: string };
	};
	expect(layout.user.orgName).toBe(second);

	// Choosing the organisation that is already active does nothing.
	await trigger.click();
	await page.getByRole('menuitem', { name: 'Active Organisation' }).click();
	await page.getByRole('menu').last().getByRole('menuitem', { name: second }).click();
	await page.keyboard.press('Escape');
	await page.keyboard.press('Escape');
	await expect(trigger).toContainText(second);
});

test('the search palette finds a seeded record, navigates to it and remembers the query', async ({ openAs, page }) => {
	await openAs('member', `${projectRoot}/dashboard`);
	await expect(sidebar(page).getByRole('button', { name: 'Search...' })).toBeVisible();
	await page.keyboard.press('Control+k');
	const palette = page.getByRole('dialog', { name: 'Search' });
	const input = palette.getByPlaceholder('Search across all features...');
	await expect(input).toBeFocused();

	await input.fill('okafor');
	const directory = palette.getByRole('group', { name: 'Directory' });
	await expect(directory.getByRole('option')).toHaveText([/Grace Okafor\s*Northgate Design Studio/]);

	await input.fill('site-pl');
	await expect(palette.getByRole('group')).toHaveCount(1);
	await palette
		.getByRole('group', { name: 'Documents' })
		.getByRole('option', { name: /Site-plan\.pdf/ })
		.click();
	await expect(palette).toBeHidden();
	await expect(page).toHaveURL(`${projectRoot}/documents/register`);

	await page.goto(`${projectRoot}/dashboard`);
	await sidebar(page).getByRole('button', { name: 'Search...' }).click();
	const recent = page.getByRole('dialog', { name: 'Search' }).getByRole('group', { name: 'Recent Searches' });
	await expect(recent.getByRole('option').first()).toHaveText('site-pl');
	await recent.getByRole('option', { name: 'site-pl' }).click();
	await expect(page.getByPlaceholder('Search across all features...')).toHaveValue('site-pl');

	await page.getByPlaceholder('Search across all features...').fill('zzqq');
	await expect(page.getByText('No results found.')).toBeVisible();
});

test('a favourite added on one page opens that page from another, and can be deleted', async ({ openAs, page }) => {
	await openAs('member', `${projectRoot}/dashboard`);
	const name = `Riverside check-in ${Date.now().toString(36)}`;
	await page.getByRole('button', { name: 'Favourite' }).click();
	const dialog = page.getByRole('dialog', { name: 'Favorites' });
	await expect(dialog.getByText(`${projectRoot}/dashboard`)).toBeVisible();
	await dialog.getByRole('button', { name: 'Add to Favorites' }).click();
	await expect(page.getByText('Name and URL are required')).toBeVisible();
	await dialog.getByLabel('Name').fill(name);
	await dialog.getByLabel('Description (optional)').fill('Morning look at the site');
	await dialog.getByRole('button', { name: 'Add to Favorites' }).click();
	await expect(page.getByText('Favorite added successfully')).toBeVisible();
	await expect(dialog.getByLabel('Name')).toHaveValue('');
	await dialog.getByRole('button', { name: 'Close' }).first().click();

	await page.goto('/dashboard');
	await page.getByRole('button', { name: 'Favourite' }).click();
	const entry = page.getByRole('dialog', { name: 'Favorites' }).getByRole('listitem').filter({ hasText: name });
	await expect(entry).toContainText('Morning look at the site');
	const reload = page.waitForEvent('load');
	await entry.getByRole('button', { name: 'Go to Page' }).click();
	await reload;
	await expect(page).toHaveURL(`${projectRoot}/dashboard`);

	await page.getByRole('button', { name: 'Favourite' }).click();
	const again = page.getByRole('dialog', { name: 'Favorites' }).getByRole('listitem').filter({ hasText: name });
	await again.getByRole('button', { name: `Delete ${name}` }).click();
	await expect(page.getByText('Favorite deleted successfully')).toBeVisible();
	await expect(again).toHaveCount(0);
	const stored = (await (await page.request.get('/api/favorites')).json()) as { data: { name: string }[] };
	expect(stored.data.map((favourite) => favourite.name)).not.toContain(name);
});

test('the sidebar toggle is remembered in the "sidebar:state" cookie across page loads', async ({ openAs, page }) => {
	await openAs('member', '/dashboard');
	const aside = sidebar(page);
	const toggle = page.locator('header').getByRole('button', { name: 'Toggle Sidebar' });
	await expect(aside).toHaveAttribute('data-state', 'expanded');
	await toggle.click();
	await expect(aside).toHaveAttribute('data-state', 'collapsed');
	const cookie = (await page.context().cookies()).find((entry) => entry.name === 'sidebar:state');
	expect(cookie).toMatchObject({ value: 'false', path: '/' });
	// Every state the sidebar is drawn in from the first render on: a collapsed one never draws open.
	await page.addInitScript(() => {
		const states: string[] = ((window as unknown as { sidebarStates: string[] }).sidebarStates = []);
		new MutationObserver(() => {
			const state = document.querySelector('aside[aria-label=Sidebar]')?.getAttribute('data-state');
			if (state && states.at(-1) !== state) states.push(state);
		}).observe(document, { subtree: true, childList: true, attributes: true, attributeFilter: ['data-state'] });
	});
	await page.reload();
	await expect(aside).toHaveAttribute('data-state', 'collapsed');
	expect(await page.evaluate(() => (window as unknown as { sidebarStates: string[] }).sidebarStates)).toEqual([
		'collapsed'
	]);
	await toggle.click();
	await expect(aside).toHaveAttribute('data-state', 'expanded');
});

test('four crumbs collapse by the width of the whole header', async ({ openAs, page }) => {
	// A narrow window: the sidebar is a sheet and the header spans the window.
	await page.setViewportSize({ width: 500, height: 800 });
	await openAs('member', `${projectRoot}/open-items`);
	const trail = page.getByRole('navigation', { name: 'Breadcrumb' });
	// (500 - 3 × 16 - 32) / 4 = 105 px a crumb: all four fit.
	await expect(trail.getByRole('listitem').filter({ hasText: /\S/ })).toHaveText([
		/Harbourline/,
		/Riverside/,
		'Dashboard',
		'Open Items'
	]);
	await expect(trail.getByRole('button', { name: 'More breadcrumbs' })).toHaveCount(0);
	// (400 - 48 - 32) / 4 = 80 px: first, "...", last.
	await page.setViewportSize({ width: 400, height: 800 });
	await expect(trail.getByRole('button', { name: 'More breadcrumbs' })).toBeVisible();
});

test('Ctrl+K opens the search palette on the personal dashboard, scoped to the active organisation', async ({
	openAs,
	page
}) => {
	await openAs('host', '/dashboard');
	await expect(page.getByRole('heading', { name: 'Organisations & Projects' })).toBeVisible();
	await page.keyboard.press('Control+k');
	const palette = page.getByRole('dialog', { name: 'Search' });
	await palette.getByPlaceholder('Search across all features...').fill('liam ch');
	await palette
		.getByRole('group', { name: 'Directory' })
		.getByRole('option', { name: /Liam Chen/ })
		.click();
	// The result's address is taken inside the active organisation.
	await expect(page).toHaveURL(new RegExp(`/${hostOrganisation}/directory`));
});

test('the profile card and the user menu lead to the account settings', async ({ openAs, page }) => {
	await openAs('member', '/dashboard');
	// The demo profile lacks a phone number and a date of birth.
	await expect(page.getByRole('heading', { name: 'Complete Your Profile' })).toBeVisible();
	await page.getByRole('link', { name: 'Complete Profile' }).click();
	await expect(page).toHaveURL('/settings/account/profile');
	await expect(page.getByRole('heading', { name: 'Account', exact: true })).toBeVisible();

	await sidebar(page).getByRole('button', { name: 'User menu' }).click();
	await page.getByRole('menuitem', { name: 'Settings', exact: true }).click();
	await expect(page).toHaveURL('/settings/tools');
	await expect(page.getByRole('heading', { name: 'User Tool Settings' })).toBeVisible();
});
