import { defineConfig } from '@playwright/test';

/**
 * End-to-end tests in Debian's Chromium. Each worker starts its own local service with fresh demo
 * data (e2e/fixtures.ts), serving the front end built by scripts/e2e-web.sh; QUENBY_E2E_WORKERS
 * sets how many run at once.
 */
export default defineConfig({
	testDir: 'e2e',
	testMatch: '**/*.test.ts',
	fullyParallel: true,
	workers: Number(process.env.QUENBY_E2E_WORKERS ?? 2),
	retries: 0,
	// Two browsers share two cores with their services, often beside other builds: the first page
	// of a worker can take several seconds. A passing wait ends as soon as its condition holds.
	timeout: 60_000,
	expect: { timeout: 15_000 },
	reporter: [['list']],
	use: {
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
	}
});
