import AxeBuilder from '@axe-core/playwright';
import { expect, test, type Locator, type Page } from '@playwright/test';

const TAGS = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa', 'best-practice'];

/** Serious and critical findings only, each as "rule: target — summary" so a failure says where to look. */
async function seriousViolations(page: Page, include?: string) {
	// Colours caught half-way through a transition (a theme switch, a toast coming in) are neither
	// theme's, so wait until every finite animation has ended.
	await page.evaluate(() =>
		Promise.all(
			document
				.getAnimations()
				.filter((animation) => animation.effect?.getComputedTiming().iterations !== Infinity)
				.map((animation) => animation.finished.catch(() => undefined))
		)
	);
	let builder = new AxeBuilder({ page }).withTags(TAGS);
	// Overlays are checked on their own: a whole-page scan is slow and was done already.
	if (include) builder = builder.include(include);
	const { violations } = await builder.analyze();
	return violations
		.filter((violation) => violation.impact === 'serious' || violation.impact === 'critical')
		.flatMap((violation) =>
			violation.nodes.map((node) => `${violation.id}: ${node.target.join(' ')} — ${node.failureSummary ?? ''}`)
		);
}

// The dev server compiles the showcase on first request, which is slow: load it once and run
// every check on the same page, in order.
test.describe.configure({ mode: 'serial' });

let page: Page;
let light: Locator;

test.beforeAll(async ({ browser }, testInfo) => {
	const { baseURL, viewport } = testInfo.project.use;
	const context = await browser.newContext({ baseURL, viewport });
	page = await context.newPage();
	await page.addInitScript(() => {
		if (!localStorage.getItem('theme')) localStorage.setItem('theme', 'light');
	});
	await page.goto('/dev/kit');
	await expect(page.getByRole('heading', { name: 'Component kit' })).toBeVisible({ timeout: 90_000 });
	await expect(page.getByRole('toolbar', { name: 'Formatting' }).first()).toBeVisible();
	light = page.getByTestId('light');
});

test.afterAll(async () => {
	await page.context().close();
});

test('the kit page has no serious accessibility violations in light', async () => {
	await expect(page.locator('html')).not.toHaveClass(/dark/);
	expect(await seriousViolations(page)).toEqual([]);
});

const overlays = [
	{
		name: 'dialog',
		trigger: 'Open dialog',
		scope: '[role=dialog]',
		opened: () => page.getByRole('dialog', { name: 'Add Mail Status' })
	},
	{
		name: 'confirmation',
		trigger: 'Delete…',
		scope: '[role=alertdialog]',
		opened: () => page.getByRole('alertdialog', { name: 'Delete Mail Status' })
	},
	{
		name: 'sheet',
		trigger: 'Open sheet',
		scope: '[role=dialog]',
		opened: () => page.getByRole('dialog', { name: 'Person details' })
	},
	{ name: 'menu', trigger: 'Open menu', scope: '[role=menu]', opened: () => page.getByRole('menu') },
	{ name: 'popover', trigger: 'Open popover', scope: '[role=dialog]', opened: () => page.getByText('Popover content.') }
];

for (const overlay of overlays) {
	test(`the ${overlay.name} opens by keyboard, passes axe, and Escape closes it and returns focus`, async () => {
		const trigger = light.getByRole('button', { name: overlay.trigger, exact: true });
		await trigger.focus();
		await page.keyboard.press('Enter');
		await expect(overlay.opened()).toBeVisible();
		expect(await seriousViolations(page, overlay.scope)).toEqual([]);
		await page.keyboard.press('Escape');
		await expect(overlay.opened()).toBeHidden();
		await expect(trigger).toBeFocused();
	});
}

test('menus move with the arrow keys and open sub-menus to the right', async () => {
	const trigger = light.getByRole('button', { name: 'Open menu' });
	await trigger.focus();
	await page.keyboard.press('Enter');
	await expect(page.getByRole('menuitem', { name: /Edit/ })).toBeFocused();
	await page.keyboard.press('ArrowDown');
	await expect(page.getByRole('menuitem', { name: 'Move to' })).toBeFocused();
	await page.keyboard.press('ArrowRight');
	await expect(page.getByRole('menuitem', { name: 'Archive' })).toBeFocused();
	await page.keyboard.press('Escape');
	await page.keyboard.press('Escape');
	await expect(page.getByRole('menu')).toHaveCount(0);
	await expect(trigger).toBeFocused();
});

test('the select and combobox lists pass axe while open and filter as typed', async () => {
	await light.getByRole('combobox', { name: 'Language' }).click();
	await expect(page.getByRole('option', { name: 'French' })).toBeVisible();
	expect(await seriousViolations(page, '[role=listbox]')).toEqual([]);
	await page.keyboard.press('Escape');

	const timezone = light.getByRole('combobox', { name: 'Timezone' });
	await timezone.click();
	await page.getByPlaceholder('Search city...').fill('syd');
	await expect(page.getByRole('option')).toHaveText(['Sydney (GMT+10)']);
	expect(await seriousViolations(page, '[role=dialog]')).toEqual([]);
	await page.keyboard.press('Enter');
	await expect(timezone).toHaveText(/Sydney/);
	await expect(timezone).toBeFocused();
});

test('opening a menu or a toast does not move the page', async () => {
	const trigger = light.getByRole('button', { name: 'Open menu' });
	const toastButton = light.getByRole('button', { name: 'Success toast' });
	await trigger.scrollIntoViewIfNeeded();
	/** Where the heading and the trigger sit in the document, whatever the scroll position. */
	const layout = () =>
		page.evaluate(() =>
			['h1', '[data-testid=light] h2'].map((selector) => {
				const box = document.querySelector(selector)!.getBoundingClientRect();
				return { selector, left: box.left + window.scrollX, top: box.top + window.scrollY, width: box.width };
			})
		);
	const before = await layout();
	await trigger.click();
	await expect(page.getByRole('menu')).toBeVisible();
	expect(await layout()).toEqual(before);
	await page.keyboard.press('Escape');
	await toastButton.click();
	await expect(page.getByText('Theme updated successfully')).toBeVisible();
	expect(await layout()).toEqual(before);
});

test('the editor toolbar moves by arrow keys, and a slash command replaces its text with the block', async () => {
	const toolbar = light.getByRole('toolbar', { name: 'Formatting' });
	await toolbar.getByRole('button', { name: 'Heading 1' }).focus();
	await page.keyboard.press('ArrowRight');
	await expect(toolbar.getByRole('button', { name: 'Heading 2' })).toBeFocused();

	const message = light.getByRole('textbox', { name: 'Message', exact: true });
	await message.locator('li p', { hasText: 'Façade samples' }).click();
	await page.keyboard.press('End');
	await page.keyboard.press('Enter');
	await page.keyboard.press('Enter');
	await page.keyboard.type('/table');
	await expect(page.getByRole('option', { name: 'Table' })).toBeVisible();
	await page.keyboard.press('Enter');
	await expect(message.locator('table td')).toHaveCount(9);
	await expect(message).not.toContainText('/table');
	await expect(light.getByRole('toolbar', { name: 'Table' })).toBeVisible();
	expect(await seriousViolations(page, '[data-testid=light] [data-rich-text-editor]')).toEqual([]);
});

test('switching to dark applies at once and the page still has no serious violations', async () => {
	await page.getByRole('button', { name: 'dark', exact: true }).click();
	await expect(page.locator('html')).toHaveClass(/dark/);
	expect(await page.evaluate(() => localStorage.getItem('theme'))).toBe('dark');
	expect(await seriousViolations(page)).toEqual([]);
});
