import type { APIRequestContext } from '@playwright/test';
import { XSS_CORPUS } from '../lib/html/xss-corpus';
import { demoIds, expect, test } from './fixtures';

test('no vector of the XSS corpus runs, breaks the policy or calls the app as a dashboard message', async ({
	page,
	signIn
}) => {
	const dialogs: string[] = [];
	const violations: string[] = [];
	const appRequests: string[] = [];
	page.on('dialog', (dialog) => {
		dialogs.push(dialog.message());
		void dialog.dismiss();
	});
	// A script or address that got through is stopped by the page's policy, which says so here.
	// Chrome also reports the handlers and base addresses of the sanitiser's own inert parse,
	// which never take effect, so those are looked for in the page itself below.
	page.on('console', (message) => {
		const text = message.text();
		if (/inline event handler|document's base URI/i.test(text)) return;
		if (/Content Security Policy|Refused to/i.test(text)) violations.push(text);
	});
	page.on('pageerror', (error) => violations.push(error.message));
	page.on('request', (request) => {
		if (/signout/.test(request.url())) appRequests.push(request.url());
	});
	// The corpus's outside addresses go nowhere.
	await page.route(/^https?:\/\/(?!127\.0\.0\.1[:/])/, (route) => route.abort());

	await signIn('host');
	const body = XSS_CORPUS.map((vector) => vector.html).join('\n');
	const saved = await page.request.post(`/api/projects/${demoIds.secondProject}/dashboard/message`, {
		data: { content: body }
	});
	expect(saved.ok()).toBe(true);
	await page.goto(`/${demoIds.hostOrganisation}/${demoIds.secondProject}/dashboard`);
	await expect(page.getByTestId('dashboard-message')).toContainText('Sign in again');
	await page.waitForLoadState('networkidle');

	expect(dialogs).toEqual([]);
	expect(violations).toEqual([]);
	const inPage = await page.evaluate(() =>
		[...document.querySelectorAll('*')]
			.filter((element) => element.localName === 'base' || [...element.attributes].some((a) => a.name.startsWith('on')))
			.map((element) => element.outerHTML.slice(0, 120))
	);
	expect(inPage).toEqual([]);
	expect(appRequests).toEqual([]);
	expect((await page.request.get('/api/layout')).status()).toBe(200);
});

/** A fresh account of this test's own, verified and signed in on `request`. */
async function freshAccount(request: APIRequestContext): Promise<void> {
	const email = `leaving-${Date.now()}-${Math.floor(Math.random() * 1e6)}@example.test`;
	expect((await request.post('/api/auth/signup', { data: { email, password: 'Welcome1!' } })).ok()).toBe(true);
	// The signed-in addressee reads their own mail without the development secret.
	const { messages } = await (await request.get(`/api/dev/outbox?to=${encodeURIComponent(email)}`)).json();
	const code = (messages as { text: string }[])[0]!.text.match(/code is (\d{6})/)![1];
	expect((await request.post('/api/auth/verify-email', { data: { email, token: code } })).ok()).toBe(true);
}

test('loading the sign-out address only asks; the session ends when the person confirms', async ({ page }) => {
	await freshAccount(page.request);
	expect((await page.request.get('/auth/signout')).ok()).toBe(true);
	await page.goto('/auth/signout');
	await expect(page.getByRole('heading', { name: 'Sign out?' })).toBeVisible();
	expect((await page.request.get('/api/layout')).status()).toBe(200);

	await page.getByRole('button', { name: 'Sign Out' }).click();
	await expect(page).toHaveURL(/\/auth$/);
	expect((await page.request.get('/api/layout')).status()).toBe(401);
});
