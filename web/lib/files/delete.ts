import { request } from '$lib/platform/request';

/** Removes a stored file by the key it was stored under; true when the service agreed. */
export async function deleteStoredFile(key: string): Promise<boolean> {
	const response = await request(`/api/files/storage?key=${encodeURIComponent(key)}`, { method: 'DELETE' });
	return response.ok;
}
