import type { APIRequestContext } from '@playwright/test';
import { demoIds, expect as baseExpect, test } from './fixtures';

const { hostOrganisation, project } = demoIds;

// Each flow loads the workspace and several dialogs; a busy machine needs more than the defaults.
test.describe.configure({ timeout: 120_000 });
const expect = baseExpect.configure({ timeout: 20_000 });

function freshEmail(label: string): string {
	return `${label}-${Date.now()}-${Math.floor(Math.random() * 1e6)}@example.test`;
}

/**
 * Places a new person on Riverside as a member of the host organisation, the way a project
 * administrator who reviews no applications does: their membership waits for the organisation.
 */
async function proposeMember(request: APIRequestContext, email: string, firstName: string): Promise<void> {
	const page = await (await request.get(`/api/project/${hostOrganisation}/${project}/directory/people`)).json();
	const template = page.directory.projectPermissionTemplates.find(
		(entry: { name: string }) => entry.name === 'Project Member'
	).id;
	const created = await request.post(`/api/directory/${project}/users/create-and-add`, {
		data: {
			email,
			firstName,
			lastName: 'Applicant',
			jobTitle: '',
			organisationId: hostOrganisation,
			projectPermissionTemplateId: template
		}
	});
	expect(created.ok(), await created.text()).toBe(true);
}

test('an administrator approves one proposed member with a template and rejects another', async ({
	openAs,
	page,
	playwright,
	serviceURL,
	demoSessions
}) => {
	const olivia = await playwright.request.newContext({
		baseURL: serviceURL,
		storageState: { cookies: await demoSessions('projectAdmin'), origins: [] }
	});
	const approved = freshEmail('approved');
	const rejected = freshEmail('rejected');
	await proposeMember(olivia, approved, 'Petra');
	await proposeMember(olivia, rejected, 'Rory');
	await olivia.dispose();

	await openAs('host', `/${hostOrganisation}/user-applications`);
	await expect(page.getByRole('heading', { name: 'User Applications' })).toBeVisible();
	const petra = page.locator(`tr[data-application="${approved}"]`);
	await expect(petra.getByText('Project Admin')).toBeVisible();
	await expect(petra.getByText('Added by Olivia Brooks')).toBeVisible();

	await petra.getByRole('button', { name: 'Approve' }).click();
	const approve = page.getByRole('alertdialog', { name: 'Approve Application' });
	await expect(approve.getByText('Limited Access Warning')).toBeVisible();
	await approve.getByRole('combobox').click();
	await page.getByRole('option', { name: /Organisation Member/ }).click();
	await expect(approve.getByText('Limited Access Warning')).toBeHidden();
	await approve.getByLabel('Response Message (Optional)').fill('Welcome to Harbourline');
	await approve.getByRole('button', { name: 'Approve' }).click();
	await expect(page.getByText(/Petra Applicant is now a member/)).toBeVisible();
	await expect(petra.getByText('Approved', { exact: true })).toBeVisible();
	await expect(petra.getByText(/^Reviewed /)).toBeVisible();

	const rory = page.locator(`tr[data-application="${rejected}"]`);
	await rory.getByRole('button', { name: 'Reject' }).click();
	const reject = page.getByRole('alertdialog', { name: 'Reject Application' });
	await expect(reject.getByText(/marks this person as "unaffiliated"/)).toBeVisible();
	await reject.getByRole('button', { name: 'Reject' }).click();
	await expect(rory.getByText('Rejected', { exact: true })).toBeVisible();

	// Petra now belongs to the organisation with the chosen template; Rory keeps the project, unaffiliated.
	await page.goto(`/${hostOrganisation}/directory`);
	const member = page.getByRole('row').filter({ hasText: approved });
	await expect(member.getByText('Organisation Member')).toBeVisible();
	await page.goto(`/${hostOrganisation}/${project}/directory/people`);
	await expect(page.getByRole('row').filter({ hasText: rejected }).getByText('Unaffiliated')).toBeVisible();
});

test('someone who may not review applications is refused by the service', async ({ openAs, page }) => {
	await openAs('member', `/${hostOrganisation}/dashboard`);
	const list = await page.request.get(`/api/organisation/${hostOrganisation}/user-applications`);
	expect(list.status()).toBe(403);
	const approve = await page.request.post(`/api/organisations/${hostOrganisation}/user-applications/approve`, {
		data: { applicationId: 'any' }
	});
	expect(approve.status()).toBe(403);
	const remove = await page.request.delete(`/api/directory/organisations/${hostOrganisation}/users/olivia`);
	expect(remove.status()).toBe(403);
});

test('a distribution group is created, filled from two companies, trimmed, renamed and deleted', async ({
	openAs,
	page
}) => {
	await openAs('host', `/${hostOrganisation}/${project}/directory/distribution-groups`);
	await expect(page.getByRole('heading', { name: 'Distribution Groups' })).toBeVisible();
	const name = `Facade ${Date.now()}`;
	await page.getByRole('button', { name: 'Create Group' }).click();
	const create = page.getByRole('dialog', { name: 'Create Distribution Group' });
	await create.getByLabel('Name').fill(name);
	await create.getByRole('button', { name: 'Create Group' }).click();
	await expect(page.getByText('Distribution group created successfully')).toBeVisible();

	const card = page.getByRole('article', { name });
	await card.getByRole('button', { name: 'Add Members' }).click();
	const add = page.getByRole('dialog', { name: `Add Members to "${name}"` });
	await add.getByRole('combobox').click();
	await page.getByRole('option', { name: 'Daniel Kim' }).click();
	await page.getByRole('option', { name: 'Hannah Lee' }).click();
	await page.keyboard.press('Escape');
	await add.getByRole('button', { name: 'Add 2 Members' }).click();
	await expect(card.getByTestId('member-count')).toHaveText('2');

	await card.getByRole('button', { name: 'Expand members' }).click();
	await card.getByRole('button', { name: 'Remove Daniel Kim' }).click();
	await expect(card.getByTestId('member-count')).toHaveText('1');
	await expect(card.getByText('Daniel Kim')).toBeHidden();

	await card.getByRole('button', { name: `Edit ${name}` }).click();
	const edit = page.getByRole('dialog', { name: 'Edit Distribution Group' });
	await edit.getByLabel('Name').fill('   ');
	await edit.getByRole('button', { name: 'Update Group' }).click();
	await expect(page.getByText('Group name is required')).toBeVisible();
	await expect(edit).toBeVisible();
	await edit.getByLabel('Name').fill(`${name} renamed`);
	await edit.getByRole('button', { name: 'Update Group' }).click();
	const renamed = page.getByRole('article', { name: `${name} renamed` });
	await expect(renamed).toBeVisible();

	await renamed.getByRole('button', { name: `Delete ${name} renamed` }).click();
	await page
		.getByRole('alertdialog', { name: 'Delete Distribution Group' })
		.getByRole('button', { name: 'Delete' })
		.click();
	await expect(renamed).toBeHidden();
	// The service kept the changes: a reload shows the same.
	await page.reload();
	await expect(page.getByRole('article', { name: 'Design Team' })).toBeVisible();
	await expect(page.getByRole('article', { name: `${name} renamed` })).toBeHidden();
});

test("a person's organisation card opens the project's companies page at that company", async ({ openAs, page }) => {
	await openAs('host', `/${hostOrganisation}/${project}/directory/organisations?organisationId=coastal`);
	const sheet = page.getByRole('dialog', { name: 'Organisation Details' });
	await expect(sheet.getByText('Coastal Structural Engineers')).toBeVisible();
	await expect(sheet.getByText('Project Members (2)')).toBeVisible();
	await expect(page).not.toHaveURL(/organisationId=/);
	// A member opens the People page with their details.
	await sheet.getByRole('button', { name: /Hannah Lee/ }).click();
	await expect(page).toHaveURL(/\/directory\/people/);
	const person = page.getByRole('dialog', { name: 'User Details' });
	await expect(person.getByText('hannah@coastaleng.test')).toBeVisible();
	// And the person's organisation card leads back.
	await person.getByRole('button', { name: /Coastal Structural Engineers/ }).click();
	await expect(page.getByRole('dialog', { name: 'Organisation Details' })).toBeVisible();
});

test("the organisation sidebar's People + opens the add-or-create dialog", async ({ openAs, page }) => {
	await openAs('host', `/${hostOrganisation}/dashboard`);
	const sidebar = page.getByRole('complementary', { name: 'Sidebar' });
	await sidebar.getByRole('button', { name: 'Directory' }).click();
	await sidebar.getByRole('button', { name: 'Add People' }).click();
	await expect(page).toHaveURL(new RegExp(`/${hostOrganisation}/directory$`));
	const dialog = page.getByRole('dialog', { name: 'Add Person to Organisation' });
	await expect(dialog).toBeVisible();
	await dialog.getByLabel('Email').fill('liam@harbourline.test');
	await expect(dialog.getByText('User is already in the organisation')).toBeVisible();
});
