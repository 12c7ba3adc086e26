import { expect, test } from './fixtures';

test.describe('sign-in page', () => {
	test('checks log-in and sign-up by their own rules, in the browser', async ({ page }) => {
		await page.goto('/auth');
		await expect(page.getByRole('heading', { name: 'Log in to your account' })).toBeVisible();
		await expect(page.getByRole('blockquote')).not.toBeEmpty();

		await page.getByLabel('Email').fill('ada@example.com');
		await page.getByRole('button', { name: 'Log in' }).click();
		await expect(page.getByText('Password is required')).toBeVisible();

		await page.getByRole('button', { name: 'Sign up' }).click();
		await expect(page.getByRole('heading', { name: 'Create an account' })).toBeVisible();
		await expect(page.getByLabel('Email')).toHaveValue('');
		await page.getByLabel('Email').fill('ada@example.com');
		await page.getByLabel('Password', { exact: true }).fill('Abcdefg1');
		await page.getByRole('button', { name: 'Sign up' }).last().click();
		await expect(page.getByText('Password must contain at least one special character')).toBeVisible();
	});

	test('offers reset only for something that looks like an address, and Apple is coming soon', async ({ page }) => {
		await page.goto('/auth');
		await page.getByRole('button', { name: 'Forgot password?' }).click();
		const dialog = page.getByRole('dialog', { name: 'Reset Password' });
		const send = dialog.getByRole('button', { name: 'Reset Password' });
		await expect(send).toBeDisabled();
		await dialog.getByLabel('Email').fill('ada@');
		await expect(send).toBeEnabled();
		await page.keyboard.press('Escape');

		await page.getByRole('button', { name: 'Continue with Apple' }).click();
		await expect(page.getByRole('dialog', { name: 'Coming Soon' })).toContainText(
			'Sign in with Apple is currently being configured'
		);
		await page.getByRole('button', { name: 'OK' }).click();
		await expect(page.getByRole('dialog')).toHaveCount(0);
	});

	test('shows remembered accounts as "Continue as" with a way to use another', async ({ page }) => {
		await page.addInitScript(() => {
			const preview = { provider: 'google', email: 'ada@example.com', name: 'Ada', lastUsed: 1 };
			localStorage.setItem('oauth_account_previews', JSON.stringify({ google: preview }));
		});
		await page.goto('/auth');
		await expect(page.getByRole('button', { name: /Continue as Ada/ })).toContainText('ada@example.com');
		await expect(page.getByRole('button', { name: 'Use another account' })).toBeVisible();
		await expect(page.getByRole('button', { name: 'Continue with Microsoft' })).toBeVisible();
	});
});

test.describe('pages that hand a browser sign-in back to the app', () => {
	for (const [returnTo, expected] of [
		['%2Forg-1%2Fsettings%3Ftab%3Da', '%2Forg-1%2Fsettings%3Ftab%3Da'],
		['%2F%2Fevil.example', '%2F'],
		['JavaScript%3Aalert(1)', '%2F']
	]) {
		test(`native callback with returnTo ${returnTo}`, async ({ page }) => {
			await page.goto(`/auth/native-callback?token=a%2Bb%26c&returnTo=${returnTo}&platform=desktop&state=s1`);
			await expect(page).toHaveTitle('Returning to app...');
			const open = page.getByRole('link', { name: 'Open Quenby App' });
			await expect(open).toBeVisible({ timeout: 5000 });
			await expect(open).toHaveAttribute(
				'href',
				`quenby://oauth-callback?token=a%2Bb%26c&returnTo=${expected}&state=s1`
			);
			await expect(page.getByRole('heading', { name: 'Authentication Complete' })).toBeVisible();
		});
	}

	test('reset and verification pages need their query', async ({ page }) => {
		await page.goto('/auth/reset-password');
		await expect(page).toHaveURL(/\/auth$/);
		await page.goto('/auth/verify-email');
		await expect(page).toHaveURL(/\/auth$/);
	});
});
