import { defineConfig } from '@playwright/test';

/**
 * End-to-end tests run in Debian's Chromium against an app served on this machine.
 * QUENBY_E2E_URL names the server; without it the built front end is served by `vite preview`
 * on QUENBY_E2E_PORT.
 */
const previewPort = process.env.QUENBY_E2E_PORT ?? '4173';
const baseURL = process.env.QUENBY_E2E_URL ?? `http://127.0.0.1:${previewPort}`;

export default defineConfig({
	testDir: 'e2e',
	testMatch: '**/*.test.ts',
	fullyParallel: false,
	workers: 1,
	retries: 0,
	reporter: [['list']],
	use: {
		baseURL,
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
	webServer: process.env.QUENBY_E2E_URL
		? undefined
		: {
				command: `npx vite preview --host 127.0.0.1 --port ${previewPort} --strictPort`,
				url: baseURL,
				reuseExistingServer: false
			}
});
