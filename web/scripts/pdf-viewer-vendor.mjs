import { cpSync, mkdirSync, rmSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { createRequire } from 'node:module';

/**
 * The PDF page viewer's components, copied from the installed pdf.js into the static files before
 * every build, so the frame's page loads them from the app's own origin (and the desktop's asset
 * table) at the version package.json pins. The copy is not kept in the repository.
 */
/** @type {readonly [string, string][]} */
const FILES = [
	['build/pdf.min.mjs', 'pdf.min.mjs'],
	['build/pdf.worker.min.mjs', 'pdf.worker.min.mjs'],
	['web/pdf_viewer.mjs', 'pdf_viewer.mjs'],
	['web/pdf_viewer.css', 'pdf_viewer.css'],
	['web/images', 'images'],
	['standard_fonts', 'standard_fonts'],
	['cmaps', 'cmaps']
];

/** @returns {import('vite').Plugin} */
export function pdfViewerVendor() {
	return {
		name: 'quenby-pdf-viewer-vendor',
		buildStart() {
			const root = dirname(createRequire(import.meta.url).resolve('pdfjs-dist/package.json'));
			const target = join(import.meta.dirname, '..', 'static', 'pdf-viewer', 'vendor');
			rmSync(target, { recursive: true, force: true });
			mkdirSync(target, { recursive: true });
			for (const [from, to] of FILES) cpSync(join(root, from), join(target, to), { recursive: true });
		}
	};
}
