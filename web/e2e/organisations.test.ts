import { demoIds, expect, pngPicture, test } from './fixtures';

test('a newcomer is onboarded, makes a host organisation with a logo, a project, and sets up its dashboard', async ({
	openAs,
	page
}) => {
	test.setTimeout(120_000);
	const errors: string[] = [];
	page.on('pageerror', (error) => errors.push(error.message));

	await openAs('newcomer', '/onboarding');
	await expect(page.getByText("Let's get started")).toBeVisible();
	await page.getByLabel('First Name *').fill('Noah');
	await page.getByLabel('Last Name *').fill('Fielding');
	await page.getByRole('button', { name: 'Continue' }).click();
	await expect(page.getByText('Welcome, Noah')).toBeVisible();
	await page.getByLabel('Job Title').fill('Site Manager');
	await page.getByRole('button', { name: 'Continue' }).click();
	await expect(page.getByText('Application Pending')).toBeVisible();
	await page.getByRole('link', { name: 'Create one here' }).click();

	// The inline creation page, coming back to onboarding afterwards.
	await expect(page).toHaveURL(/\/add-org\?returnTo=%2Fonboarding%3Fstep%3Dorganisation&inline=true/);
	await page.getByLabel('Organisation Name').fill('Fielding Builders');
	await page.getByLabel('Business Number (optional)').fill('98 765-432.109');
	await page.getByText('Host', { exact: true }).click();
	await page.getByRole('button', { name: 'Create Organisation' }).click();
	await expect(page.getByText('Confirm New Organisation')).toBeVisible();
	await page.getByRole('button', { name: 'Continue' }).click();
	await expect(page.getByText('Details for Fielding Builders')).toBeVisible();
	await page.getByLabel('Mail Reference Prefix').fill('fb');
	await expect(page.getByText('Short prefix for mail references (e.g. FB-RFI-001)')).toBeVisible();
	await page.getByRole('button', { name: 'Continue' }).click();
	await expect(page.getByText('Organisation created successfully')).toBeVisible();
	await expect(page.getByText('Tool Setup')).toBeVisible();

	// Back to Details and on again updates the organisation instead of making a second one.
	await page.getByRole('button', { name: 'Back' }).click();
	await page.getByRole('button', { name: 'Continue' }).click();
	await expect(page.getByText('Tool Setup')).toBeVisible();

	// The logo: picked, cropped, uploaded.
	await page.getByRole('button', { name: /Profile/ }).click();
	await page
		.getByTestId('logo-file-input')
		.setInputFiles({ name: 'logo.png', mimeType: 'image/png', buffer: pngPicture() });
	await expect(page.getByText('Crop Image')).toBeVisible();
	await page.getByRole('button', { name: 'Save' }).click();
	await expect(page.getByText('Logo uploaded')).toBeVisible();
	const logo = page.getByRole('button', { name: 'Click to upload a logo' }).locator('img');
	await expect(logo).toHaveAttribute('src', /\/api\/organisations\/image\/organisations\/.+\?t=\d+$/);
	await expect.poll(() => logo.evaluate((image: HTMLImageElement) => image.naturalWidth)).toBeGreaterThan(0);
	await page.getByPlaceholder('City').fill('Geelong');
	await page.getByPlaceholder('Country').fill('Australia');
	await page.getByRole('button', { name: 'Continue' }).click();
	await page.getByRole('radio', { name: /Create with Defaults/ }).click();
	await page.getByRole('button', { name: 'Continue' }).click();
	await expect(page.getByText('Tool defaults created successfully')).toBeVisible();
	await expect(page.getByText('Your Host organisation is ready.', { exact: false })).toBeVisible();
	await page.getByRole('button', { name: 'Go to Organisation' }).click();

	await expect(page).toHaveURL(/\/onboarding\?step=organisation/);
	await expect(page.getByText('Organisation Connected')).toBeVisible();
	await page.getByRole('button', { name: 'Continue' }).click();
	await page.getByRole('button', { name: 'Go to Dashboard' }).click();
	await expect(page).toHaveURL(/\/dashboard$/);
	const search = await page.request.get('/api/organisations/search?name=Fielding&includeUserOrgs=true');
	const found = (await search.json()).organisations as { name: string; businessNumber: string }[];
	expect(found.filter((hit) => hit.name === 'Fielding Builders')).toEqual([
		expect.objectContaining({ businessNumber: '98765432109' })
	]);

	// A project from the organisation's templates.
	await page.goto('/add-project');
	await page.getByLabel('Project Name').fill('Geelong Waterfront');
	await page.getByRole('button', { name: 'Create Project' }).click();
	await expect(page.getByText('Project created successfully')).toBeVisible();
	await page.getByLabel('Project Code').fill('GW-001');
	await page.getByRole('button', { name: 'Continue' }).click();
	await page.getByRole('radio', { name: /Activate All Templates/ }).click();
	await page.getByRole('button', { name: 'Continue' }).click();
	await expect(page.getByText('Templates activated successfully')).toBeVisible();
	await page.getByRole('button', { name: 'Go to Project' }).click();
	await expect(page).toHaveURL(/\/[^/]+\/[^/]+\/dashboard$/);
	await expect(page.getByRole('heading', { name: 'Geelong Waterfront' })).toBeVisible();

	// Rearranging the cards, kept across a reload.
	const cardOrder = () =>
		page.locator('[data-card]').evaluateAll((cards) => cards.map((card) => card.getAttribute('data-card')));
	await page.getByRole('button', { name: 'Edit Layout' }).click();
	await page.getByRole('button', { name: 'Move Team down' }).click();
	await page.getByRole('button', { name: 'Hide Program' }).click();
	await page.getByRole('button', { name: 'Save Layout' }).click();
	await expect(page.getByText('Layout updated successfully')).toBeVisible();
	await page.reload();
	await expect.poll(cardOrder).toEqual(['open-items', 'team', 'recent', 'message', 'weather']);

	// The announcement, written in the rich-text editor.
	await page.getByRole('button', { name: 'Edit message' }).click();
	await page.getByRole('dialog').locator('[contenteditable="true"]').click();
	await page.keyboard.type('Site induction on Monday at 7am.');
	await page.getByRole('dialog').getByRole('button', { name: 'Save' }).click();
	await expect(page.getByText('Message updated successfully')).toBeVisible();
	await expect(page.getByTestId('dashboard-message')).toContainText('Site induction on Monday at 7am.');

	// A custom link: a script address is refused, a bare host gets https://.
	await page.getByRole('button', { name: 'Edit Links' }).click();
	await page.getByLabel('Link Name').fill('Site camera');
	await page.getByLabel('Link URL').fill('javascript:alert(1)');
	await page.getByRole('button', { name: 'Add Link' }).click();
	await expect(page.getByText('Only web addresses starting with http:// or https:// can be added.')).toBeVisible();
	await page.getByLabel('Link URL').fill('cam.example.com/live');
	await page.getByRole('button', { name: 'Add Link' }).click();
	await page.getByRole('button', { name: 'Save Changes' }).click();
	await expect(page.getByRole('link', { name: 'Site camera' })).toHaveAttribute('href', 'https://cam.example.com/live');
	await page.reload();
	await expect(page.getByTestId('dashboard-message')).toContainText('Site induction on Monday at 7am.');
	await expect(page.getByRole('link', { name: 'Site camera' })).toHaveAttribute('href', 'https://cam.example.com/live');
	expect(errors).toEqual([]);
});

test('a second user applies to join an organisation and revokes the application', async ({ openAs, page }) => {
	await openAs('guest', '/add-org');
	await page.getByRole('button', { name: 'Join existing organisation instead' }).click();
	const dialog = page.getByRole('dialog');
	await dialog.getByLabel('Organisation Name').fill('Harbourline');
	await dialog.getByRole('button', { name: 'Search' }).click();
	await expect(dialog.getByText('Search Results (1)')).toBeVisible();
	await dialog.getByRole('button', { name: 'Request to Join' }).click();
	await dialog.getByLabel('Message (Optional)').fill('Our team designs the Riverside facade.');
	await dialog.getByRole('button', { name: 'Send Request' }).click();
	await expect(
		page.getByText('Join request sent to Harbourline Constructions. Awaiting approval from organisation admins.')
	).toBeVisible();
	const application = dialog.getByTestId('application');
	await expect(application).toContainText('Pending');
	await application.getByRole('button', { name: 'Revoke Application' }).click();
	await expect(
		page.getByText('Are you sure you want to revoke your application to join Harbourline Constructions?')
	).toBeVisible();
	await page
		.getByRole('dialog', { name: 'Revoke Application' })
		.getByRole('button', { name: 'Revoke Application' })
		.click();
	await expect(page.getByText('Application revoked successfully')).toBeVisible();
	await expect(application).toContainText('Revoked');
	await expect(application.getByRole('button', { name: 'Revoke Application' })).toHaveCount(0);
});

test('the map shows markers and pop-ups on a plain background without a network', async ({ openAs, page }) => {
	const errors: string[] = [];
	page.on('pageerror', (error) => errors.push(error.message));
	// Only this machine answers: map tiles from the internet fail as they would offline.
	await page.route(/^https?:\/\/(?!127\.0\.0\.1[:/])/, (route) => route.abort('internetdisconnected'));
	await openAs('host', '/dashboard');
	await page.getByRole('radio', { name: 'Map' }).click();
	const markers = page.locator('.quenby-map-marker');
	await expect(markers.first()).toBeVisible();
	expect(await markers.count()).toBeGreaterThanOrEqual(5);
	await expect(page.getByText('Projects without addresses')).toBeVisible();
	// Nearby markers overlap at this zoom, so the click goes to the marker itself.
	await page.locator('.leaflet-marker-icon[title="Riverside Apartments"]').dispatchEvent('click');
	const popup = page.locator('.leaflet-popup');
	await expect(popup.getByRole('link', { name: 'Riverside Apartments' })).toHaveAttribute(
		'href',
		`/${demoIds.hostOrganisation}/${demoIds.project}/dashboard`
	);
	await expect(popup).toContainText('40 River Road, Parramatta, NSW, 2150, Australia');
	expect(errors).toEqual([]);
});

test('the detailed view pages through the portfolio', async ({ openAs, page }) => {
	await openAs('host', '/dashboard');
	await page.getByRole('radio', { name: 'Detailed' }).click();
	await expect(page.getByText(/Showing 1-10 of \d+ projects/)).toBeVisible();
	await page.getByRole('button', { name: 'Next' }).click();
	await expect(page.getByText(/Showing 11-\d+ of \d+ projects/)).toBeVisible();
	await expect(page.getByText('Mail Response Statistics').first()).toBeVisible();
});

test('a project named in accented and non-Latin letters is created without choosing anything on Tools', async ({
	openAs,
	page
}) => {
	// 50 characters, but 60 bytes in UTF-8.
	const name = 'Résidence Îlot Sainte-Thérèse — 東京 tower, stage 2B';
	expect([...name]).toHaveLength(50);
	const activations: string[] = [];
	page.on('request', (request) => {
		if (request.url().includes('/activate-templates')) activations.push(request.url());
	});
	await openAs('host', '/add-project');
	await page.getByLabel('Project Name').fill(name);
	await page.getByRole('button', { name: 'Create Project' }).click();
	await expect(page.getByText('Project created successfully')).toBeVisible();
	await page.getByRole('button', { name: 'Continue' }).click();
	await expect(page.getByRole('radio', { name: /Activate All Templates/ })).toBeVisible();
	await page.getByRole('button', { name: 'Continue' }).click();
	await expect(page.getByText('Project Created!')).toBeVisible();
	expect(activations).toEqual([]);
	await page.getByRole('button', { name: 'Go to Project' }).click();
	await expect(page.getByRole('heading', { name })).toBeVisible();
});
