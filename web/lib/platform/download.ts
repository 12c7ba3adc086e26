import { resolveUrl } from './address';
import { isDesktop } from './kind';
import { serviceBlob } from './service-bytes';

function clickDownloadLink(href: string, fileName: string): void {
	const link = document.createElement('a');
	link.href = href;
	link.download = fileName;
	link.style.display = 'none';
	document.body.appendChild(link);
	link.click();
	link.remove();
}

/**
 * Saves a service file under the given name. The desktop web view cannot reach the host's
 * cookie jar, so there the bytes come through request() and are saved from memory.
 */
export async function download(url: string, fileName: string): Promise<void> {
	if (!isDesktop()) {
		clickDownloadLink(resolveUrl(url), fileName);
		return;
	}
	saveBlob(await serviceBlob(url), fileName);
}

/** Saves bytes made or fetched by the page itself (exports, ZIP answers) under the given name. */
export function saveBlob(blob: Blob, fileName: string): void {
	const objectUrl = URL.createObjectURL(blob);
	try {
		clickDownloadLink(objectUrl, fileName);
	} finally {
		URL.revokeObjectURL(objectUrl);
	}
}
