import { defineConfig } from '@playwright/test';

/**
 * The component kit's accessibility run: the /dev/kit showcase exists only in development builds,
 * so this suite serves the front end with `vite dev` on QUENBY_KIT_PORT.
 */
const port = process.env.QUENBY_KIT_PORT ?? '5174';
const baseURL = `http://127.0.0.1:${port}`;

export default defineConfig({
	testDir: 'e2e-kit',
	testMatch: '**/*.test.ts',
	fullyParallel: false,
	workers: 1,
	retries: 0,
	timeout: 120_000,
	reporter: [['list']],
	use: {
		baseURL,
		viewport: { width: 1400, height: 1000 },
		launchOptions: {
			executablePath: '/usr/bin/chromium',
			args: [
				'--headless',
				'--no-sandbox',
				'--disable-gpu',
				'--disable-quic',
				'--no-first-run',
				'--disable-background-networking',
				'--disable-component-update',
				'--disable-sync'
			]
		}
	},
	webServer: {
		command: `npx vite dev --host 127.0.0.1 --port ${port} --strictPort`,
		url: `${baseURL}/dev/kit`,
		// A cold dependency pre-bundle takes a while on a busy two-core machine.
		timeout: 300_000,
		reuseExistingServer: false
	}
});
