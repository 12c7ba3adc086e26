import { expect, test } from './fixtures';

test('the built app loads and runs on the web', async ({ page }) => {
	const errors: string[] = [];
	page.on('pageerror', (error) => errors.push(error.message));
	await page.goto('/');
	// Signed out, the app has often moved on to sign-in by now.
	await expect(page).toHaveTitle(/Quenby$/);
	await expect(page.locator('meta[name="theme-color"]')).toHaveAttribute('content', '#646cff');
	expect(errors).toEqual([]);
});

test('an unknown route shows the not-found page to a signed-in user', async ({ openAs, page }) => {
	await openAs('host', '/no/such/page');
	await expect(page.getByRole('heading', { name: 'Page Not Found' })).toBeVisible();
	await expect(page.getByText('404', { exact: true })).toBeVisible();
	await expect(page.getByRole('link', { name: 'Go back home' })).toHaveAttribute('href', '/');
	await expect(page.getByRole('button', { name: 'Go back' })).toBeVisible();
});
