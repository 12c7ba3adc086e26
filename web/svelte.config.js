import adapter from '@sveltejs/adapter-static';
import { vitePreprocess } from '@sveltejs/vite-plugin-svelte';

/** @type {import('@sveltejs/kit').Config} */
const config = {
	preprocess: vitePreprocess(),
	kit: {
		adapter: adapter({ pages: 'build', assets: 'build', fallback: 'index.html', strict: true }),
		files: {
			lib: 'lib',
			routes: 'routes',
			assets: 'static',
			appTemplate: 'index.html',
			errorTemplate: 'error.html',
			hooks: { client: 'hooks.client', server: 'hooks.server', universal: 'hooks' },
			params: 'params',
			serviceWorker: 'service-worker'
		},
		// Inline boot scripts are hashed by the desktop host's asset tool, so keep them stable.
		output: { bundleStrategy: 'split' }
	}
};

export default config;
