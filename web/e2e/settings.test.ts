import type { Page } from '@playwright/test';
import {
	accountWithOrganisations,
	demoIds,
	expect as baseExpect,
	FRESH_PASSWORD,
	outboxCode,
	pngPicture,
	test
} from './fixtures';

const { hostOrganisation, project } = demoIds;

test.describe.configure({ timeout: 90_000 });
const expect = baseExpect.configure({ timeout: 20_000 });

const card = (page: Page, title: string) => page.getByRole('region', { name: title });

test('an administrator changes the logo, office and mail prefix of the organisation', async ({ openAs, page }) => {
	await openAs('host', `/${hostOrganisation}/settings`);
	await expect(page.getByRole('heading', { name: 'Organisation Settings' })).toBeVisible();

	const information = card(page, 'Organisation Information');
	await expect(information.getByTestId('mail-prefix')).toHaveText('HLC');
	await information.getByRole('button', { name: 'Edit mail prefix' }).click();
	const prefixField = page.getByRole('dialog').getByLabel('Mail Prefix');
	await prefixField.fill('');
	await prefixField.pressSequentially('projects');
	await expect(prefixField).toHaveValue('PROJECTS');
	await prefixField.press('x');
	await expect(prefixField).toHaveValue('PROJECTS');
	await page.getByRole('dialog').getByRole('button', { name: 'Save' }).click();
	await expect(page.getByText('Organisation mail prefix updated successfully')).toBeVisible();
	await expect(information.getByTestId('mail-prefix')).toHaveText('PROJECTS');

	const office = card(page, 'Main Office Address');
	await office.getByLabel('City').fill('Newcastle');
	await office.getByRole('button', { name: 'Save Address' }).click();
	await expect(page.getByText('Organisation office updated successfully')).toBeVisible();

	await card(page, 'Organisation Visuals').getByTestId('logo-file-input').first().setInputFiles({
		name: 'logo.png',
		mimeType: 'image/png',
		buffer: pngPicture()
	});
	await page.getByRole('dialog').getByRole('button', { name: 'Save' }).click();
	await expect(page.getByText('Logo uploaded successfully')).toBeVisible();
	await expect(page.getByRole('button', { name: 'Switch organisation or project' }).locator('img')).toBeVisible();

	// Kept where mail numbering reads it, and shown again after a reload.
	await page.reload();
	await expect(card(page, 'Organisation Information').getByTestId('mail-prefix')).toHaveText('PROJECTS');
	await expect(card(page, 'Main Office Address').getByLabel('City')).toHaveValue('Newcastle');
});

test('a member without the settings right is refused the organisation settings', async ({ openAs, page }) => {
	await openAs('member', `/${hostOrganisation}/settings`);
	await expect(page.getByRole('heading', { name: 'Organisation Settings' })).toHaveCount(0);
	await expect(page.getByText('403', { exact: true })).toBeVisible();
	const answer = await page.request.get(`/api/organisation/${hostOrganisation}/settings`);
	expect(answer.status()).toBe(403);
	const add = await page.request.post('/api/organisations/admins', {
		data: { organisationId: hostOrganisation, organisationUserId: 'anyone' }
	});
	expect(add.status()).toBe(403);
});

test('a project administrator is added and removed; organisation administrators stay', async ({ openAs, page }) => {
	await openAs('host', `/${hostOrganisation}/${project}/settings`);
	const admins = card(page, 'Project Administrators');
	await expect(admins.getByRole('listitem').first()).toBeVisible();
	const ava = admins.getByRole('listitem').filter({ hasText: 'ava@harbourline.test' });
	await expect(ava.getByText('Organisation Admin')).toBeVisible();
	await expect(ava.getByRole('button', { name: /Remove/ })).toBeDisabled();

	await admins.getByRole('button', { name: 'Add Administrator' }).click();
	const dialog = page.getByRole('dialog');
	await dialog.getByRole('combobox', { name: 'Select a user' }).click();
	await expect(page.getByRole('option', { name: /ava@harbourline\.test/ })).toHaveCount(0);
	await page.getByRole('option', { name: /liam@harbourline\.test/ }).click();
	await dialog.getByRole('button', { name: 'Add Administrator' }).click();
	await expect(page.getByText('Admin added successfully')).toBeVisible();
	const liam = admins.getByRole('listitem').filter({ hasText: 'liam@harbourline.test' });
	await expect(liam).toBeVisible();

	await liam.getByRole('button', { name: /Remove/ }).click();
	await expect(page.getByText('Are you sure you want to remove Liam Chen as an administrator?')).toBeVisible();
	await page.getByRole('button', { name: 'Remove Admin' }).click();
	await expect(page.getByText('Admin removed successfully')).toBeVisible();
	await expect(liam).toHaveCount(0);
});

test('project information is checked before saving, and a deleted project leaves the switcher', async ({ page }) => {
	const name = `Harbour Deck ${Date.now().toString(36)}`;
	await accountWithOrganisations(page.request, [`Deck Builders ${Date.now().toString(36)}`], 'host');
	const layout = (await (await page.request.get('/api/layout')).json()) as { user: { organisationId: string } };
	const organisationId = layout.user.organisationId;
	const created = await page.request.post('/api/add-project', { data: { name, organisationId } });
	expect(created.ok()).toBe(true);
	const { projectId } = (await created.json()) as { projectId: string };

	await page.goto(`/${organisationId}/${projectId}/settings`);
	const information = card(page, 'Project Information');
	await information.getByLabel('Start Date').fill('2026-05-01');
	await information.getByLabel('End Date').fill('2026-04-30');
	await information.getByRole('button', { name: 'Save Project Information' }).click();
	await expect(information.getByText('End date cannot be before start date')).toBeVisible();

	await card(page, 'Delete Project').getByRole('button', { name: 'Delete Project' }).click();
	const dialog = page.getByRole('dialog');
	await dialog.getByPlaceholder('Type project name here').fill(name.toLowerCase());
	await dialog.getByRole('button', { name: 'Delete Project' }).click();
	await expect(
		page.getByText('Project name does not match. Please type the exact project name to confirm.')
	).toBeVisible();
	await dialog.getByPlaceholder('Type project name here').fill(name);
	await dialog.getByRole('button', { name: 'Delete Project' }).click();
	await expect(page).toHaveURL(`/${organisationId}/dashboard`);
	await page.getByRole('button', { name: 'Switch organisation or project' }).click();
	await expect(page.getByRole('option', { name: new RegExp(name) })).toHaveCount(0);
});

test('the e-mail changes with the code from the outbox', async ({ page, devSecret }) => {
	const email = await accountWithOrganisations(page.request, []);
	const next = `moved-${Date.now()}@example.test`;
	await page.goto('/settings/account/profile');
	await page.getByRole('button', { name: 'Change Email' }).click();
	const dialog = page.getByRole('dialog');
	await dialog.getByPlaceholder('Enter your new email').fill(next);
	await dialog.getByRole('button', { name: 'Send Verification Code' }).click();
	await expect(dialog.getByText(`Enter the 6-digit code sent to ${next}`)).toBeVisible();
	const code = await outboxCode(page.request, next, devSecret);
	// The sixth digit submits the form.
	await dialog.getByLabel('Verification code').pressSequentially(code);
	await expect(page.getByText('Email changed successfully')).toBeVisible();
	await expect(page.getByTestId('account-email')).toHaveText(next);
	expect(email).not.toBe(next);
});

test('the password changes with a code and signs in; the time zone is kept', async ({ page, browser, baseURL }) => {
	const email = await accountWithOrganisations(page.request, []);
	await page.goto('/settings/account/preferences');
	await page.getByRole('combobox', { name: 'Timezone' }).click();
	await page.getByPlaceholder('Search city...').fill('Perth');
	await page.getByRole('option', { name: 'Perth (GMT+8)' }).click();
	await expect(page.getByText('Timezone preference updated successfully')).toBeVisible();

	await page.goto('/settings/account/security');
	await page.getByRole('button', { name: 'Change password' }).click();
	const dialog = page.getByRole('dialog');
	await dialog.getByPlaceholder('Enter your new password').fill('weak');
	await dialog.getByPlaceholder('Confirm your new password').fill('weak');
	await dialog.getByRole('button', { name: 'Send Verification Code' }).click();
	await expect(dialog.getByText('Password must be at least 8 characters').first()).toBeVisible();
	const password = 'Changed-Pass-2026!';
	await dialog.getByPlaceholder('Enter your new password').fill(password);
	await dialog.getByPlaceholder('Confirm your new password').fill(password);
	await dialog.getByRole('button', { name: 'Send Verification Code' }).click();
	await expect(dialog.getByText('Password change process has started.')).toBeVisible();
	const before = await page.request.get(`/api/dev/outbox?to=${encodeURIComponent(email)}`);
	expect(before.ok()).toBe(true);
	const code = await outboxCode(page.request, email);
	await dialog.getByLabel('Verification code').pressSequentially(code);
	await expect(page.getByText('Password changed successfully')).toBeVisible();

	// A new browser signs in with the new password and finds the chosen zone.
	const fresh = await browser.newContext({ baseURL });
	const signIn = await fresh.request.post('/api/auth/login', { data: { email, password } });
	expect(signIn.ok()).toBe(true);
	const old = await fresh.request.post('/api/auth/login', { data: { email, password: FRESH_PASSWORD } });
	expect(old.ok()).toBe(false);
	const second = await fresh.newPage();
	await second.goto('/settings/account/preferences');
	await expect(second.getByRole('combobox', { name: 'Timezone' })).toContainText('Perth (GMT+8)');
	await fresh.close();
});

test('the only sign-in method cannot be unlinked', async ({ page }) => {
	const email = `provider-only-${Date.now()}@example.test`;
	await page.goto(`/auth/google?returnTo=${encodeURIComponent('/settings/account/security')}`);
	await page.getByLabel('Email').fill(email);
	await page.getByRole('button', { name: 'Continue' }).click();
	await page.goto('/settings/account/security');
	await expect(page.getByText('Your account is linked to Google.')).toBeVisible();
	await page.getByRole('button', { name: 'Unlink Google' }).click();
	await page.getByRole('alertdialog').getByRole('button', { name: 'Unlink' }).click();
	await expect(page.getByText('You cannot unlink your only sign-in method. Set a password first.')).toBeVisible();
	await expect(page.getByRole('button', { name: 'Enable MFA' })).toBeDisabled();
});

test('deleting the account lands on a clean sign-in page without "Continue as" for it', async ({ page }) => {
	const email = await accountWithOrganisations(page.request, []);
	await page.goto('/settings/account/profile');
	await page.evaluate(
		(address) =>
			localStorage.setItem(
				'oauth_account_previews',
				JSON.stringify({ google: { provider: 'google', email: address, name: 'Fresh Person', lastUsed: 1 } })
			),
		email
	);
	await page.getByRole('button', { name: 'Delete Account' }).click();
	const dialog = page.getByRole('dialog');
	await dialog.getByPlaceholder('Type your email address here').fill(email.toUpperCase());
	await dialog.getByRole('button', { name: 'Delete Account' }).click();
	await expect(page.getByText('Email does not match. Please type your exact email address to confirm.')).toBeVisible();
	await dialog.getByPlaceholder('Type your email address here').fill(email);
	const load = page.waitForEvent('load');
	await dialog.getByRole('button', { name: 'Delete Account' }).click();
	await load;
	await expect(page).toHaveURL(/\/auth$/);
	await expect(page.getByText(/Continue as/)).toHaveCount(0);
	const answer = await page.request.post('/api/auth/login', { data: { email, password: FRESH_PASSWORD } });
	expect(answer.ok()).toBe(false);
});
