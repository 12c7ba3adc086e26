import { expect, test } from './fixtures';

test('the component showcase is not part of the built app', async ({ openAs, page }) => {
	await openAs('host', '/dev/kit');
	await expect(page.getByRole('heading', { name: 'Page Not Found' })).toBeVisible();
	await expect(page.getByRole('heading', { name: 'Component kit' })).toHaveCount(0);
});
