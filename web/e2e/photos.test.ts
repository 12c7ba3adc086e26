import type { Page } from '@playwright/test';
import { demoIds, expect, test } from './fixtures';

const PHOTOS = `/${demoIds.hostOrganisation}/${demoIds.project}/quality-safety/photos`;
const api = `/api/${demoIds.hostOrganisation}/${demoIds.project}/photos`;

test.describe.configure({ timeout: 90_000 });

/** A seeded site photo's bytes: a real JPEG with EXIF data written by the demo seed. */
async function seededJpeg(page: Page): Promise<Buffer> {
	const data = await (await page.request.get(`/api/project/harbourline/riverside/quality-safety/photos`)).json();
	const photo = data.photos[0];
	return (await page.request.get(`${api}/photos/${photo.id}/download`)).body();
}

async function newAlbum(page: Page, name: string) {
	await page.getByRole('button', { name: 'New Album' }).first().click();
	await page.getByLabel('Album Name').fill(name);
	await page.getByRole('button', { name: 'Create Album' }).click();
	await expect(page.getByText('Album created successfully').first()).toBeVisible();
}

const openEntry = (page: Page, name: string) => page.getByRole('button', { name, exact: true }).click();

async function albumPhotos(page: Page): Promise<string[]> {
	const album = new URL(page.url()).searchParams.get('album') ?? '';
	const data = await (
		await page.request.get(
			`/api/project/harbourline/riverside/quality-safety/photos?album=${encodeURIComponent(album)}`
		)
	).json();
	return data.photos.map((photo: { fileName: string }) => photo.fileName);
}

test('nested albums, a drop with a text file, a failed upload retried, and the preview with EXIF', async ({
	openAs,
	page,
	devSecret
}) => {
	await openAs('projectAdmin', PHOTOS);
	const jpeg = await seededJpeg(page);
	await newAlbum(page, 'Level 4');
	await openEntry(page, 'Level 4');
	await expect(page).toHaveURL(/\?album=/);
	await newAlbum(page, 'Columns');
	await openEntry(page, 'Columns');

	// Three files dropped, one of them text: two photos arrive and the count says so.
	await page.locator('section[aria-label="Photos"]').evaluate((element, base64) => {
		const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
		const data = new DataTransfer();
		data.items.add(new File([bytes], 'column-a.jpg', { type: 'image/jpeg' }));
		data.items.add(new File(['site notes'], 'notes.txt', { type: 'text/plain' }));
		data.items.add(new File([bytes], 'column-b.jpg', { type: 'image/jpeg' }));
		element.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
	}, jpeg.toString('base64'));
	await expect(page.getByText('"notes.txt" is not an image file')).toBeVisible();
	await expect(page.getByText('Uploaded 2 photo(s)')).toBeVisible();
	expect((await albumPhotos(page)).sort()).toEqual(['column-a.jpg', 'column-b.jpg']);

	// The second upload of three fails; trying again sends only what did not arrive.
	await page.request.post(`/api/test/faults?secret=${encodeURIComponent(devSecret)}`, {
		data: { path: `${api}/upload`, fault: 'error', skip: 1, times: 1 }
	});
	await page.getByRole('button', { name: 'Upload Photos' }).first().click();
	await page
		.getByLabel('Photo files')
		.setInputFiles(['c.jpg', 'd.jpg', 'e.jpg'].map((name) => ({ name, mimeType: 'image/jpeg', buffer: jpeg })));
	await page.getByRole('button', { name: 'Upload (3)' }).click();
	await expect(page.getByText('Failed to upload photos. Please try again. (1 uploaded)')).toBeVisible();
	await page.getByRole('button', { name: 'Upload (2)' }).click();
	await expect(page.getByText('Photos uploaded successfully')).toBeVisible();
	expect((await albumPhotos(page)).sort()).toEqual(['c.jpg', 'column-a.jpg', 'column-b.jpg', 'd.jpg', 'e.jpg']);

	// The preview walks the album with the arrow keys and shows the date the camera wrote.
	await page.getByRole('button', { name: 'List view' }).click();
	await openEntry(page, 'c.jpg');
	const preview = page.getByRole('dialog');
	await expect(preview.getByRole('heading', { name: 'c.jpg' })).toBeVisible();
	await expect(preview).toContainText(/Date Taken:\s*\d{1,2} \w+ 2026/);
	await page.keyboard.press('ArrowRight');
	await expect(preview.getByRole('heading', { name: 'column-a.jpg' })).toBeVisible();
	await page.keyboard.press('ArrowLeft');
	await expect(preview.getByRole('heading', { name: 'c.jpg' })).toBeVisible();
	await preview.getByRole('button', { name: 'View EXIF Data' }).click();
	await expect(preview).toContainText('"Model": "FieldCam 4"');
});

test('an album is not moved into its own child', async ({ openAs, page }) => {
	await openAs('projectAdmin', PHOTOS);
	await newAlbum(page, 'Facade');
	await openEntry(page, 'Facade');
	await newAlbum(page, 'North');
	await page.getByRole('button', { name: 'Photos', exact: true }).first().click();
	await page.getByRole('button', { name: 'List view' }).click();
	await page.getByRole('button', { name: 'Actions for Facade' }).click();
	await page.getByRole('menuitem', { name: 'Move to' }).click();
	const destinations = page.getByRole('listbox', { name: 'Destination' });
	await expect(destinations.getByRole('option', { name: 'Site Inspections' })).toBeVisible();
	await expect(destinations.getByRole('option', { name: 'North' })).toHaveCount(0);
	await page.keyboard.press('Escape');

	const data = await (await page.request.get(`/api/project/harbourline/riverside/quality-safety/photos`)).json();
	const facade = data.albums.find((album: { name: string }) => album.name === 'Facade');
	const inside = await (await page.request.get(`${api}/albums?parent=${facade.id}`)).json();
	const refused = await page.request.patch(`${api}/albums`, {
		data: { id: facade.id, parentAlbumId: inside.data[0].id }
	});
	expect(refused.status()).toBe(409);
});
