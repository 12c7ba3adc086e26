import { sveltekit } from '@sveltejs/kit/vite';
import tailwindcss from '@tailwindcss/vite';
import { svelteTesting } from '@testing-library/svelte/vite';
import { defineConfig } from 'vitest/config';
import { pdfViewerVendor } from './scripts/pdf-viewer-vendor.mjs';

export default defineConfig(({ isSsrBuild }) => ({
	envPrefix: ['VITE_', 'QUENBY_'],
	plugins: [
		pdfViewerVendor(),
		tailwindcss(),
		sveltekit(),
		// Inlining small shared chunks (below) needs entries that keep their exports but may gain
		// others; the framework asks for strict signatures, which the bundler then cannot merge into.
		{ name: 'entry-signatures', options: (options) => ({ ...options, preserveEntrySignatures: 'exports-only' }) }
	],
	build: isSsrBuild
		? {}
		: {
				rollupOptions: {
					// Left to itself the bundler cuts shared code into one chunk for every set of pages that
					// shares a module, and a first screen then waits on sixty requests, most under 1 KB.
					// Chunks this small are copied into the chunks that import them instead.
					output: { codeSplitting: { inlineChunks: { maxSize: 4096 } } }
				}
			},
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
}));
