// Draws the monogram pictures of the sign-in page's quote authors into static/avatars/.
// Run from web/: node scripts/make-quote-avatars.mjs
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { chromium } from '@playwright/test';

const table = readFileSync('lib/auth/quotes.ts', 'utf8');
const authors = [...table.matchAll(/author: '([^']+)',\s*avatar: '([^']+)'/g)].map(([, name, avatar]) => ({
	name,
	avatar
}));
if (authors.length !== 29) throw new Error(`expected 29 authors, found ${authors.length}`);

const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--headless', '--no-sandbox'] });
const page = await browser.newPage();
mkdirSync('static/avatars', { recursive: true });
for (const { name, avatar } of authors) {
	const dataUrl = await page.evaluate((author) => {
		const size = 96;
		const canvas = document.createElement('canvas');
		canvas.width = size;
		canvas.height = size;
		const context = canvas.getContext('2d');
		let hash = 0;
		for (const character of author) hash = (hash * 31 + character.charCodeAt(0)) >>> 0;
		context.fillStyle = `hsl(${hash % 360} 45% 38%)`;
		context.fillRect(0, 0, size, size);
		const words = author.split(' ').filter((word) => /^[A-Z]/.test(word));
		const initials = words.length > 1 ? words[0][0] + words[words.length - 1][0] : author[0];
		context.fillStyle = '#ffffff';
		context.font = '600 40px serif';
		context.textAlign = 'center';
		context.textBaseline = 'middle';
		context.fillText(initials, size / 2, size / 2 + 2);
		return canvas.toDataURL('image/jpeg', 0.85);
	}, name);
	writeFileSync(`static/avatars/${avatar}.jpg`, Buffer.from(dataUrl.split(',')[1], 'base64'));
}
await browser.close();
console.log(`wrote ${authors.length} pictures`);
