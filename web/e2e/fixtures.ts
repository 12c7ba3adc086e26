import { test as base, expect, type Page } from '@playwright/test';

/** The accounts the local service seeds into a fresh data folder. */
export const demoUsers = {
	/** Owner of the host organisation; runs both projects. */
	host: 'ava@harbourline.test',
	/** Member of the host organisation and of the Riverside project. */
	member: 'liam@harbourline.test',
	/** Owner of the guest organisation; a guest on the Riverside project. */
	guest: 'grace@northgate.test',
	/** Signed up, but without an organisation yet. */
	newcomer: 'noah@quenby.test'
} as const;

export type DemoUser = keyof typeof demoUsers;

export const demoPassword = process.env.QUENBY_DEMO_PASSWORD ?? 'Quenby-Demo-2026!';

/** Fixed ids of the demo records, for building routes. */
export const demoIds = {
	hostOrganisation: 'harbourline',
	guestOrganisation: 'northgate',
	project: 'riverside',
	secondProject: 'kings-wharf'
} as const;

/** Signs a demo user in through the service, so the session cookie lands in the browser. */
export async function signIn(page: Page, user: DemoUser): Promise<void> {
	const response = await page.request.post('/api/auth/login', {
		data: { email: demoUsers[user], password: demoPassword }
	});
	expect(response.ok(), `signing in as ${demoUsers[user]}`).toBe(true);
}

/**
 * `openAs(user, route)` signs the user in and opens the route:
 *
 *     test('the dashboard lists projects', async ({ openAs, page }) => {
 *         await openAs('host', '/dashboard');
 *         await expect(page.getByText('Riverside Apartments')).toBeVisible();
 *     });
 */
export const test = base.extend<{ openAs: (user: DemoUser, route: string) => Promise<Page> }>({
	openAs: async ({ page }, use) => {
		await use(async (user, route) => {
			await signIn(page, user);
			await page.goto(route);
			return page;
		});
	}
});

export { expect };
