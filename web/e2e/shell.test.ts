import { demoIds, expect, test } from './fixtures';

const { hostOrganisation, project } = demoIds;

test('a signed-out visit to a project page goes to sign-in with the address to come back to', async ({ page }) => {
	await page.goto(`/${hostOrganisation}/${project}/contracts?view=list`);
	await expect(page).toHaveURL(`/auth?returnTo=${encodeURIComponent(`/${hostOrganisation}/${project}/contracts?view=list`)}`, {
		timeout: 15_000
	});
});
