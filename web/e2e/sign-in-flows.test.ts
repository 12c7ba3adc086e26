import type { APIRequestContext, Page } from '@playwright/test';
import { expect as baseExpect, test } from './fixtures';

// Each flow loads several pages and waits for mail; on a busy machine that exceeds the defaults.
test.describe.configure({ timeout: 120_000 });
const expect = baseExpect.configure({ timeout: 20_000 });

/** A fresh address per test, so runs never collide over one data folder. */
function freshEmail(label: string): string {
	return `${label}-${Date.now()}-${Math.floor(Math.random() * 1e6)}@example.test`;
}

interface OutboxMessage {
	to: string;
	subject: string;
	text: string;
}

/**
 * The newest message the service sent to `to` whose text matches `pattern`; without the
 * development secret only the signed-in addressee reads it.
 */
async function mailTo(
	request: APIRequestContext,
	to: string,
	pattern: RegExp,
	secret?: string
): Promise<RegExpMatchArray> {
	let found: RegExpMatchArray | null = null;
	const query = `to=${encodeURIComponent(to)}${secret ? `&secret=${encodeURIComponent(secret)}` : ''}`;
	await expect
		.poll(async () => {
			const answer = await request.get(`/api/dev/outbox?${query}`);
			// Until the sign-up has set its session, the outbox answers an error without messages.
			const { messages = [] } = (await answer.json()) as { messages?: OutboxMessage[] };
			found = messages.map((message) => message.text.match(pattern)).find((match) => match !== null) ?? null;
			return found !== null;
		})
		.toBe(true);
	return found!;
}

async function signUpThroughTheForm(page: Page, email: string, password: string): Promise<void> {
	await page.goto('/auth');
	await page.getByRole('button', { name: 'Sign up' }).click();
	await page.getByLabel('Email').fill(email);
	await page.getByLabel('Password', { exact: true }).fill(password);
	await page.getByRole('button', { name: 'Sign up' }).last().click();
}

async function logInThroughTheForm(page: Page, email: string, password: string): Promise<void> {
	await page.goto('/auth');
	await page.getByLabel('Email').fill(email);
	await page.getByLabel('Password', { exact: true }).fill(password);
	await page.getByRole('button', { name: 'Log in' }).click();
}

test.describe('sign up', () => {
	test.use({ timezoneId: 'Australia/Sydney' });

	test('take the code from the mail, and land verified on the next page', async ({ page }) => {
		const email = freshEmail('signup');
		await signUpThroughTheForm(page, email, 'Welcome1!');

		await expect(page).toHaveURL(/\/auth\/verify-email\?email=/);
		await expect(page.getByText(`Enter the verification code sent to ${email}`)).toBeVisible();
		await expect(page.getByText('Check your email for the verification code')).toBeVisible();

		const [, code] = await mailTo(page.request, email, /code is (\d{6})/);
		await page.getByLabel('Verification code').pressSequentially(code!);

		await expect(page).toHaveURL(/\/onboarding/);
		const layout = await (await page.request.get('/api/layout')).json();
		expect(layout.user).toMatchObject({ email, verified: true });
		expect(layout.user.timeZone).toBe('Australia/Sydney');
	});
});

test.describe('log in', () => {
	test.use({ timezoneId: 'Europe/Berlin' });

	test('lands on the next page and keeps the time zone chosen in Preferences', async ({ page }) => {
		const email = freshEmail('login');
		await signUpThroughTheForm(page, email, 'Welcome1!');
		const [, code] = await mailTo(page.request, email, /code is (\d{6})/);
		await page.getByLabel('Verification code').pressSequentially(code!);
		await expect(page).toHaveURL(/\/onboarding/);
		await page.request.post('/api/settings/timezone', { data: { timezone: 'Australia/Perth' } });
		await page.request.post('/api/auth/signout');

		await logInThroughTheForm(page, email, 'Wrong-password1');
		await expect(page.getByText('Invalid email or password')).toBeVisible();

		await logInThroughTheForm(page, email, 'Welcome1!');
		await expect(page).toHaveURL(/\/onboarding/);
		const layout = await (await page.request.get('/api/layout')).json();
		expect(layout.user.timeZone).toBe('Australia/Perth');
	});
});

test('forgot password: the link from the mail sets a password that then works at sign-in', async ({
	page,
	devSecret
}) => {
	const email = freshEmail('reset');
	const signup = await page.request.post('/api/auth/signup', { data: { email, password: 'Original1!' } });
	expect(signup.ok()).toBe(true);
	await page.request.post('/api/auth/signout');

	await page.goto('/auth');
	await page.getByRole('button', { name: 'Forgot password?' }).click();
	const dialog = page.getByRole('dialog', { name: 'Reset Password' });
	await dialog.getByLabel('Email').fill(email);
	await dialog.getByRole('button', { name: 'Reset Password' }).click();
	await expect(dialog.getByText('Check your email for password reset instructions!')).toBeVisible();
	await expect(dialog).toBeHidden({ timeout: 5000 });

	const [link] = await mailTo(page.request, email, /http\S+\/auth\/reset-password\?token=\S+/, devSecret);
	await page.goto(link!);
	await expect(page.getByRole('heading', { name: 'Reset your password' })).toBeVisible();
	// The reset rules have no special-character rule, and such a password must work at log-in.
	await page.getByLabel('New Password').fill('Newpass12');
	await page.getByLabel('Confirm Password').fill('Newpass13');
	await page.getByRole('button', { name: 'Reset Password' }).click();
	await expect(page.getByText("Passwords don't match")).toBeVisible();
	await page.getByLabel('Confirm Password').fill('Newpass12');
	await page.getByRole('button', { name: 'Reset Password' }).click();
	await expect(page).toHaveURL(/\/auth$/);

	await logInThroughTheForm(page, email, 'Original1!');
	await expect(page.getByText('Invalid email or password')).toBeVisible();
	await logInThroughTheForm(page, email, 'Newpass12');
	await expect(page).toHaveURL(/\/onboarding/);
	expect((await page.request.get('/api/layout')).status()).toBe(200);
});

test('"Sign out" on the verification page ends the session', async ({ page }) => {
	const email = freshEmail('signout');
	await signUpThroughTheForm(page, email, 'Welcome1!');
	await expect(page).toHaveURL(/\/auth\/verify-email/);
	await page.getByRole('button', { name: 'Sign out' }).click();
	await expect(page).toHaveURL(/\/auth$/);
	expect((await page.request.get('/api/layout')).status()).toBe(401);
});
