import { demoIds, demoUsers, expect, test } from './fixtures';

test('a signed-in page reaches the service with its session', async ({ openAs, page }) => {
	await openAs('host', '/');
	const layout = await page.evaluate(async () => (await fetch('/api/layout')).json());
	expect(layout.user.email).toBe(demoUsers.host);
	expect(layout.header.projects.map((project: { projectId: string }) => project.projectId)).toContain(demoIds.project);
});

test('without a session the layout answers 401', async ({ page }) => {
	await page.goto('/');
	const status = await page.evaluate(async () => (await fetch('/api/layout')).status);
	expect(status).toBe(401);
});

test('a deep link loads the app from the service', async ({ openAs, page }) => {
	await openAs('guest', `/${demoIds.hostOrganisation}/${demoIds.project}/dashboard`);
	await expect(page).toHaveTitle(/Quenby/);
});
