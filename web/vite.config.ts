import { sveltekit } from '@sveltejs/kit/vite';
import tailwindcss from '@tailwindcss/vite';
import { svelteTesting } from '@testing-library/svelte/vite';
import { defineConfig } from 'vitest/config';
import { pdfViewerVendor } from './scripts/pdf-viewer-vendor.mjs';

export default defineConfig({
	envPrefix: ['VITE_', 'QUENBY_'],
	plugins: [pdfViewerVendor(), tailwindcss(), sveltekit()],
	test: {
		projects: [
			{
				extends: true,
				test: {
					name: 'unit',
					environment: 'node',
					include: ['lib/**/*.test.ts', 'routes/**/*.test.ts'],
					exclude: ['lib/**/*.svelte.test.ts']
				}
			},
			{
				extends: true,
				plugins: [svelteTesting()],
				test: {
					name: 'component',
					environment: 'jsdom',
					include: ['lib/**/*.svelte.test.ts'],
					setupFiles: ['lib/test-support/jsdom-setup.ts'],
					// Mounting overlays and the editor in jsdom is slow on a busy machine.
					testTimeout: 20000
				}
			}
		]
	}
});
