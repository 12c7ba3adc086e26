import { buildPdf } from './pdf';

/** Lays out an export away from the page, so a long table never holds up the user. */
self.onmessage = async (event: MessageEvent<{ head: string[]; rows: string[][] }>) => {
	try {
		self.postMessage({ blob: await buildPdf(event.data.head, event.data.rows) });
	} catch (error) {
		self.postMessage({ error: error instanceof Error ? error.message : String(error) });
	}
};
