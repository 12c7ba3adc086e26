import { describe, expect, it } from 'vitest';
import { accessedText, sharedByName, sharedItemsText, shareDate } from './share';

describe('share texts', () => {
	it.each([
		[1, 0, '1 document'],
		[3, 0, '3 documents'],
		[0, 1, '1 folder'],
		[0, 2, '2 folders'],
		[1, 2, '1 document and 2 folders']
	])('%i documents and %i folders read "%s"', (documents, folders, text) => {
		expect(sharedItemsText(documents, folders)).toBe(text);
	});

	it.each([
		[{ firstName: 'Ava', lastName: 'Mitchell', email: 'ava@x.test' }, 'Ava Mitchell'],
		[{ firstName: ' ', lastName: '', email: 'ava@x.test' }, 'ava@x.test'],
		[null, 'Unknown']
	])('the creator %j is shown as %s', (person, shown) => {
		expect(sharedByName(person)).toBe(shown);
	});

	it('counts accesses and dates in en-GB', () => {
		expect(accessedText(1)).toBe('Accessed 1 time');
		expect(accessedText(0)).toBe('Accessed 0 times');
		expect(shareDate('2026-12-17T10:00:00.000Z', 'UTC')).toBe('17 Dec 2026');
		expect(shareDate('soon')).toBe('soon');
	});
});
