import { expect, test } from './fixtures';

// A 2×2 red PNG.
const PNG_BASE64 =
	'iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAEElEQVR4nGP4z8AARAwQCgAf7gP9i18U1AAAAABJRU5ErkJggg==';

test('an image pasted into the project message is stored and shown from file storage', async ({ openAs, page }) => {
	await openAs('host', '/harbourline/riverside/dashboard');
	await page.getByRole('button', { name: 'Edit message' }).click();
	const editor = page.getByRole('dialog').locator('[contenteditable="true"]');
	await editor.click();
	await editor.evaluate((element, base64) => {
		const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
		const data = new DataTransfer();
		data.items.add(new File([bytes], 'site photo.png', { type: 'image/png' }));
		element.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
	}, PNG_BASE64);

	const pasted = page.getByRole('dialog').locator('img[alt="site photo.png"]');
	await expect(pasted).toHaveAttribute('src', /\/api\/documents\/[^/]+\/download\?preview=true$/);
	await expect.poll(() => pasted.evaluate((image: HTMLImageElement) => image.complete && image.naturalWidth)).toBe(2);
	await expect(page.getByRole('dialog')).not.toContainText('Uploading image');

	await page.getByRole('dialog').getByRole('button', { name: 'Save' }).click();
	await expect(page.getByText('Message updated successfully')).toBeVisible();
	const shown = page.getByTestId('dashboard-message').locator('img[alt="site photo.png"]');
	await expect.poll(() => shown.evaluate((image: HTMLImageElement) => image.complete && image.naturalWidth)).toBe(2);
});
