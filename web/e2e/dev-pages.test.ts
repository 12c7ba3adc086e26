import { expect, test } from '@playwright/test';

test('the component showcase is not part of the built app', async ({ page }) => {
	await page.goto('/dev/kit');
	await expect(page.getByRole('heading', { name: 'Page Not Found' })).toBeVisible();
	await expect(page.getByRole('heading', { name: 'Component kit' })).toHaveCount(0);
});
