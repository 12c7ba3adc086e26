import type { APIRequestContext, Browser, Page } from '@playwright/test';
import { demoIds, expect as baseExpect, test } from './fixtures';

const { hostOrganisation, project } = demoIds;
const people = `/${hostOrganisation}/${project}/directory/people`;

// Each flow loads the workspace and several dialogs; a busy machine needs more than the defaults.
test.describe.configure({ timeout: 120_000 });
const expect = baseExpect.configure({ timeout: 20_000 });

/** A fresh address per test, so tests sharing a service never collide. */
function freshEmail(label: string): string {
	return `${label}-${Date.now()}-${Math.floor(Math.random() * 1e6)}@example.test`;
}

/** The set-password link the service mailed to a new account. */
async function setPasswordLink(request: APIRequestContext, to: string, secret: string): Promise<string> {
	let link: string | undefined;
	await expect
		.poll(async () => {
			const answer = await request.get(
				`/api/dev/outbox?to=${encodeURIComponent(to)}&secret=${encodeURIComponent(secret)}`
			);
			const { messages } = (await answer.json()) as { messages: { text: string }[] };
			link = messages
				.map((message) => message.text.match(/http\S+\/auth\/reset-password\?token=\S+/)?.[0])
				.find(Boolean);
			return link;
		})
		.toBeTruthy();
	return link!;
}

/** The id of a template the project offers, by name, as the people page lists them. */
async function templateId(request: APIRequestContext, name: string): Promise<string> {
	const answer = await (await request.get(`/api/project/${hostOrganisation}/${project}/directory/people`)).json();
	return answer.directory.projectPermissionTemplates.find((entry: { name: string }) => entry.name === name).id;
}

/** A new account on the project, made through the service as the signed-in administrator; answers its membership id. */
async function newPerson(request: APIRequestContext, email: string, firstName: string, template = 'Project Member') {
	const created = await request.post(`/api/directory/${project}/users/create-and-add`, {
		data: {
			email,
			firstName,
			lastName: 'Tester',
			jobTitle: '',
			organisationId: hostOrganisation,
			projectPermissionTemplateId: await templateId(request, template)
		}
	});
	expect(created.ok()).toBe(true);
	const answer = await (await request.get(`/api/project/${hostOrganisation}/${project}/directory/people`)).json();
	return answer.directory.users.find((person: { email: string }) => person.email === email)
		.organisationUserId as string;
}

/** Signs the new account in, in a browser context of its own, after it set its password from the mail. */
async function signInAsNewPerson(browser: Browser, baseURL: string, link: string, email: string): Promise<Page> {
	const context = await browser.newContext({ baseURL });
	const page = await context.newPage();
	await page.goto(link);
	await page.getByLabel('New Password').fill('Welcome12');
	await page.getByLabel('Confirm Password').fill('Welcome12');
	await page.getByRole('button', { name: 'Reset Password' }).click();
	await expect(page).toHaveURL(/\/auth$/);
	await page.getByLabel('Email').fill(email);
	await page.getByLabel('Password', { exact: true }).fill('Welcome12');
	await page.getByRole('button', { name: 'Log in' }).click();
	await expect(page).toHaveURL(/\/dashboard/);
	return page;
}

function sidebar(page: Page) {
	return page.getByRole('complementary', { name: 'Sidebar' });
}

test('a project administrator adds an existing person with a template', async ({ openAs, page }) => {
	await openAs('host', `${people}/add`);
	await expect(page.getByRole('heading', { name: 'Add People to Project' })).toBeVisible();
	await expect(page.getByText('Search to find users')).toBeVisible();
	await page.getByRole('searchbox', { name: 'Search' }).fill('mia');
	await page.getByRole('button', { name: 'Add Mia Santos' }).click();

	const dialog = page.getByRole('dialog', { name: 'Select Permission Template' });
	await expect(dialog.getByRole('button', { name: 'Add to Project' })).toBeDisabled();
	await dialog.getByLabel('Permission Template').click();
	await page.getByRole('option', { name: 'Project Member' }).click();
	await expect(dialog.getByRole('region', { name: 'Permissions of Project Member' })).toContainText('enabled');
	await dialog.getByRole('button', { name: 'Add to Project' }).click();
	await expect(page.getByText('User added to project successfully')).toBeVisible();
	await expect(page.getByRole('button', { name: 'Mia Santos is in the project' })).toBeDisabled();

	await page.goto(`${people}?userId=${encodeURIComponent('harbourline-mia')}`);
	const sheet = page.getByRole('dialog', { name: 'User Details' });
	await expect(sheet).toContainText('mia@harbourline.test');
	await expect(sheet.getByRole('region', { name: 'Project Permissions' })).toContainText('Project Member');
	await expect(page).toHaveURL(people);
});

test('a project administrator creates an account, and the new person sets a password and signs in', async ({
	openAs,
	page,
	browser,
	baseURL,
	devSecret
}) => {
	const email = freshEmail('nina');
	await openAs('host', people);
	await page.getByRole('button', { name: 'Create Account' }).click();
	const dialog = page.getByRole('dialog', { name: 'Create Account & Add to Project' });
	await dialog.getByLabel('Email').fill('grace@northgate.test');
	await expect(dialog.getByText('User is already in this project')).toBeVisible();
	await expect(dialog.getByRole('button', { name: 'Create & Add' })).toBeDisabled();

	await dialog.getByLabel('Email').fill(email);
	await expect(dialog.getByText('New person - please provide details')).toBeVisible();
	await dialog.getByLabel('First Name').fill('Nina');
	await dialog.getByLabel('Last Name').fill('Park');
	await dialog.getByLabel('Organisation').click();
	await page.getByRole('option', { name: 'Harbourline Constructions' }).click();
	await expect(dialog.getByText('Select which organisation this user should belong to')).toBeVisible();
	await dialog.getByLabel('Permission Template').click();
	await page.getByRole('option', { name: 'Project Member' }).click();
	await dialog.getByRole('button', { name: 'Create & Add' }).click();
	await expect(page.getByText('Account created for Nina Park and added to the project')).toBeVisible();
	await expect(page.getByRole('row', { name: /Nina Park/ })).toContainText('Project Member');

	const newcomer = await signInAsNewPerson(
		browser,
		baseURL!,
		await setPasswordLink(page.request, email, devSecret),
		email
	);
	await newcomer.goto(people);
	await expect(newcomer.getByRole('heading', { name: 'Project Directory' })).toBeVisible();
	await newcomer.context().close();
});

test('a project administrator creates an organisation with its administrator', async ({ openAs, page }) => {
	const name = `Harbour Glass ${Date.now().toString(36)}`;
	await openAs('host', people);
	await page.getByRole('button', { name: 'Create Account' }).click();
	await page.getByRole('button', { name: 'Create a new one' }).click();

	const wizard = page.getByRole('dialog', { name: 'Create New Organisation' });
	await wizard.getByLabel('Organisation Name').fill(name);
	await wizard.getByLabel('Business Number').fill('12');
	await wizard.getByLabel('Email').fill(freshEmail('ivy'));
	await expect(wizard.getByText('New user - please provide details')).toBeVisible();
	await wizard.getByLabel('First Name').fill('Ivy');
	await wizard.getByLabel('Project Permission Template').click();
	await page.getByRole('option', { name: 'Project Guest' }).click();
	await wizard.getByRole('button', { name: 'Create & Continue' }).click();
	await expect(wizard.getByText('Business number must be at least 3 characters')).toBeVisible();
	await wizard.getByLabel('Business Number').fill('98 765-432.1');
	await wizard.getByRole('button', { name: 'Create & Continue' }).click();

	const accounts = page.getByRole('dialog', { name: 'Add Additional Accounts (Optional)' });
	await accounts.getByRole('button', { name: 'Skip' }).click();
	const review = page.getByRole('dialog', { name: 'Review & Confirm' });
	await expect(review).toContainText('ABN: 98 765-432.1');
	await review.getByRole('button', { name: 'Confirm & Create' }).click();
	const complete = page.getByRole('dialog', { name: 'Setup Complete' });
	await complete.getByRole('button', { name: 'Done' }).click();
	await expect(page.getByText(`Organisation "${name}" created successfully`)).toBeVisible();
	await expect(page.getByRole('row', { name: /Ivy/ })).toContainText(name);

	// Stored without its separators, as organisation creation stores it.
	const hits = await (await page.request.get(`/api/organisations/search?name=${encodeURIComponent(name)}`)).json();
	expect(hits.organisations[0].businessNumber).toBe('987654321');
});

test('a member without the removal right sees no Remove, and the service refuses one', async ({ openAs, page }) => {
	await openAs('member', people);
	await expect(page.getByRole('button', { name: 'Add Existing People' })).toBeDisabled();
	await expect(page.getByRole('button', { name: 'Create Account' })).toBeDisabled();
	await page.getByRole('button', { name: 'Actions for Grace Okafor' }).click();
	await expect(page.getByRole('menuitem', { name: 'Copy user ID' })).toBeVisible();
	await expect(page.getByRole('menuitem', { name: 'Remove' })).toHaveCount(0);
	await page.keyboard.press('Escape');

	await sidebar(page).getByRole('button', { name: 'Directory' }).click();
	await expect(sidebar(page).getByRole('link', { name: 'People', exact: true })).toBeVisible();
	await expect(sidebar(page).getByRole('link', { name: 'Add People' })).toHaveCount(0);
	const refused = await page.request.delete(`/api/directory/${project}/users/northgate-grace`);
	expect(refused.status()).toBe(403);
});

test("changing a person's template changes their sidebar and buttons after a reload", async ({
	openAs,
	page,
	browser,
	baseURL,
	devSecret
}) => {
	const email = freshEmail('theo');
	await openAs('host', `/${hostOrganisation}/${project}/permissions`);
	await newPerson(page.request, email, 'Theo');
	const person = await signInAsNewPerson(
		browser,
		baseURL!,
		await setPasswordLink(page.request, email, devSecret),
		email
	);
	await person.goto(people);
	await expect(person.getByRole('button', { name: 'Create Account' })).toBeDisabled();
	await expect(sidebar(person).getByRole('group', { name: 'Project Settings' })).toHaveCount(0);

	await page.reload();
	await page.getByRole('searchbox', { name: 'Search users' }).fill(email);
	await page.getByRole('combobox', { name: 'Permission template of Theo Tester' }).click();
	await page.getByRole('option', { name: 'Project Administrator' }).click();
	await expect(page.getByText('User template updated successfully')).toBeVisible();

	await person.reload();
	await expect(person.getByRole('button', { name: 'Create Account' })).toBeEnabled();
	await expect(sidebar(person).getByRole('group', { name: 'Project Settings' }).getByRole('link')).toHaveText([
		'Settings',
		'Tools',
		'Permissions'
	]);
	await person.context().close();
});

test('a bulk removal where one request fails reports how many went and reloads', async ({
	openAs,
	page,
	devSecret
}) => {
	await openAs('host', people);
	const suffix = Date.now().toString(36);
	const kept = await newPerson(page.request, freshEmail('kept'), `Kept${suffix}`);
	await newPerson(page.request, freshEmail('gone'), `Gone${suffix}`);
	await page.request.post(`/api/test/faults?secret=${encodeURIComponent(devSecret)}`, {
		data: { path: `/api/directory/${project}/users/${kept}`, fault: 'error', times: 1 }
	});
	await page.reload();
	await page.getByRole('searchbox', { name: 'Search' }).fill(suffix);
	await page.getByRole('checkbox', { name: 'Select all' }).click();
	await page.getByRole('toolbar', { name: 'Selected rows' }).getByRole('button', { name: 'Delete' }).click();
	const confirm = page.getByRole('alertdialog');
	await expect(confirm).toContainText('This action will remove 2 users from this project.');
	await confirm.getByRole('button', { name: 'Remove Users' }).click();
	await expect(page.getByText('Removed 1 of 2 users from project')).toBeVisible();
	await expect(page.getByRole('row', { name: new RegExp(`Kept${suffix}`) })).toBeVisible();
	await expect(page.getByRole('row', { name: new RegExp(`Gone${suffix}`) })).toHaveCount(0);

	// The one left goes through its own row menu.
	await page.getByRole('button', { name: `Actions for Kept${suffix} Tester` }).click();
	await page.getByRole('menuitem', { name: 'Remove' }).click();
	await expect(confirm).toContainText(`This action will remove Kept${suffix} Tester from this project.`);
	await confirm.getByRole('button', { name: 'Remove User' }).click();
	await expect(page.getByText(`User Kept${suffix} Tester removed from project`)).toBeVisible();
	await expect(page.getByRole('row', { name: new RegExp(`Kept${suffix}`) })).toHaveCount(0);
});

test('a permission manager creates, renames and deletes a project template; the owner card stays shut', async ({
	openAs,
	page
}) => {
	const name = `Site Crew ${Date.now().toString(36)}`;
	await openAs('host', `/${hostOrganisation}/${project}/permissions`);
	await expect(page.getByRole('heading', { name: 'Project Permissions' })).toBeVisible();
	await expect(page.getByRole('button', { name: 'Open Project Owner' })).toBeDisabled();

	await page.getByRole('button', { name: 'Add Permission Template' }).click();
	const editor = page.getByRole('dialog', { name: 'Add Project Template' });
	await editor.getByLabel('Template Name').fill(name);
	await editor.getByRole('region', { name: 'Directory' }).getByRole('button', { name: 'Toggle All' }).click();
	await editor.getByRole('button', { name: 'Create Template' }).click();
	await expect(page.getByText('Project template created successfully')).toBeVisible();
	const { permissions } = await (await page.request.get('/api/permissions/project')).json();
	const directoryKeys = permissions.filter((entry: { category: string }) => entry.category === 'directory').length;
	await expect(page.getByRole('button', { name: `Open ${name}` })).toContainText(
		`${Math.round((100 * directoryKeys) / permissions.length)}% of permissions enabled`
	);

	await page.getByRole('button', { name: `Actions for ${name}` }).click();
	await page.getByRole('menuitem', { name: 'Rename' }).click();
	const rename = page.getByRole('dialog', { name: 'Rename Template' });
	await rename.getByLabel('Template Name').fill(`${name} B`);
	await rename.getByRole('button', { name: 'Save' }).click();
	await expect(page.getByText('Template renamed successfully')).toBeVisible();

	await page.getByRole('button', { name: `Actions for ${name} B` }).click();
	await page.getByRole('menuitem', { name: 'Delete' }).click();
	await page.getByRole('alertdialog').getByRole('button', { name: 'Delete Template' }).click();
	await expect(page.getByText('Template deleted successfully')).toBeVisible();
	await expect(page.getByRole('button', { name: `Open ${name} B` })).toHaveCount(0);
});
