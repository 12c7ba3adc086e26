import { demoPassword, demoUsers, expect, test } from './fixtures';

test('the provider stand-in signs a web user in and returns to the app', async ({ page }) => {
	await page.goto('/auth/google?returnTo=%2Fdashboard');
	await expect(page.getByRole('heading', { name: 'Sign in with Google' })).toBeVisible();
	await page.getByLabel('Email').fill(demoUsers.member);
	// The stand-in vouches for the address, but an account with a password still needs it.
	await page.getByRole('button', { name: 'Continue' }).click();
	await expect(page.getByRole('alert')).toHaveText('Invalid email or password');
	await page.getByLabel('Email').fill(demoUsers.member);
	await page.getByLabel('Password').fill(demoPassword);
	const returned = page.waitForURL(/\/dashboard\?fromOAuth=1$/, { waitUntil: 'commit' });
	await page.getByRole('button', { name: 'Continue' }).click();
	await returned;
	// The app reads the flag, refreshes the remembered accounts and drops it from the address.
	await expect(page).toHaveURL(/\/dashboard$/);
	const info = await page.evaluate(async () => (await fetch('/api/auth/oauth-info')).json());
	expect(info.google.email).toBe(demoUsers.member);
});

test('the desktop flow ends on the native callback with a one-time token', async ({ page }) => {
	await page.goto('/auth/microsoft?returnTo=%2Fharbourline%2Fdashboard&native=1&platform=desktop&state=e2e');
	await page.getByLabel('Email').fill(demoUsers.host);
	await page.getByLabel('Password').fill(demoPassword);
	await page.getByRole('button', { name: 'Continue' }).click();
	await expect(page).toHaveURL(
		/\/auth\/native-callback\?token=[\w-]+&returnTo=%2Fharbourline%2Fdashboard&platform=desktop&state=e2e$/
	);
	const token = new URL(page.url()).searchParams.get('token');
	const first = await page.request.post('/api/auth/exchange-token', { data: { token } });
	expect(await first.json()).toMatchObject({ success: true, returnTo: '/harbourline/dashboard' });
	const second = await page.request.post('/api/auth/exchange-token', { data: { token } });
	expect(second.status()).toBe(410);
});
