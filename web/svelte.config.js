import adapter from '@sveltejs/adapter-static';
import { vitePreprocess } from '@sveltejs/vite-plugin-svelte';

// The browser suite builds its own copy (with the demo screens) so the release build stays as it is.
const out = process.env.QUENBY_WEB_OUT ?? 'build';

/** @type {import('@sveltejs/kit').Config} */
const config = {
	preprocess: vitePreprocess(),
	kit: {
		// Brotli and gzip copies of each file, which the local service sends to browsers that take them.
		adapter: adapter({ pages: out, assets: out, fallback: 'index.html', precompress: true, strict: true }),
		// The folders follow the project's layout (web/lib, web/routes, …) rather than src/. The
		// framework has deprecated these overrides, so package.json pins @sveltejs/kit to one exact
		// version: a newer one is taken only after checking that every entry here still works.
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
