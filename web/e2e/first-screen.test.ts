import type { Locator, Page, Response } from '@playwright/test';
import { expect, test, type DemoUser } from './fixtures';

// What a first screen costs to load: its scripts as the service sends them (compressed) and how
// many there are. These are budgets, like a type check: a change that makes a first screen heavier
// fails here until it is made lighter elsewhere or the figure is raised on purpose.
const screens: {
	name: string;
	user: DemoUser | null;
	route: string;
	drawn: (page: Page) => Locator;
	kib: number;
	files: number;
}[] = [
	{
		name: 'sign-in page',
		user: null,
		route: '/auth',
		drawn: (page) => page.getByRole('button', { name: 'Log in' }).first(),
		kib: 88,
		files: 60
	},
	{
		name: 'dashboard',
		user: 'host',
		route: '/dashboard',
		drawn: (page) => page.getByRole('link', { name: 'Riverside Apartments' }).first(),
		kib: 152,
		files: 78
	}
];

for (const screen of screens) {
	test(`the ${screen.name} loads at most ${screen.kib} KiB of scripts in ${screen.files} files`, async ({
		page,
		openAs
	}) => {
		const scripts: Response[] = [];
		page.on('response', (answer) => {
			if (answer.request().resourceType() === 'script') scripts.push(answer);
		});
		if (screen.user) await openAs(screen.user, screen.route);
		else await page.goto(screen.route);
		await expect(screen.drawn(page)).toBeVisible();
		await page.waitForLoadState('networkidle');
		const sizes = await Promise.all(scripts.map(async (answer) => (await answer.request().sizes()).responseBodySize));
		const kib = sizes.reduce((sum, size) => sum + size, 0) / 1024;
		expect(scripts.length, 'script files').toBeLessThanOrEqual(screen.files);
		expect(Math.round(kib), 'KiB of compressed scripts').toBeLessThanOrEqual(screen.kib);
	});
}
