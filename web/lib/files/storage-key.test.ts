import { describe, expect, it } from 'vitest';
import { CLIENT_ID_PATTERN } from '$lib/ids/client-id';
import { fileExtension, keyPathSegment, mailAttachmentKey, sanitiseFileName, storageKey } from './storage-key';

describe('sanitiseFileName', () => {
	it.each([
		['Level 1 plan #2 (rev A).pdf', 'Level-1-plan-2-(rev-A).pdf'],
		['a  \t b.txt', 'a-b.txt'],
		['#%&{}\\<>*?/$!\'":@+`|=.dwg', '-.dwg'],
		['report--final.pdf', 'report-final.pdf'],
		['Ünïcödé Plan_v2.PDF', 'Ünïcödé-Plan_v2.PDF'],
		['a = b + c.xlsx', 'a-b-c.xlsx'],
		['already-fine_name(1).ifc', 'already-fine_name(1).ifc']
	])('%s → %s', (name, expected) => {
		expect(sanitiseFileName(name)).toBe(expected);
	});
});

describe('storage keys', () => {
	it('puts the namespace, the upload id and the sanitised name together', () => {
		expect(storageKey('documents', 'Level 1 plan #2 (rev A).pdf', 'abcdefghijklmnopqrstu')).toBe(
			'documents/abcdefghijklmnopqrstu-Level-1-plan-2-(rev-A).pdf'
		);
		const [, id] = /^contracts\/c1\/(.{21})-a-b$/.exec(storageKey('contracts/c1', 'a b')) ?? [];
		expect(id).toMatch(CLIENT_ID_PATTERN);
	});

	it.each([
		['scan.pdf', 'mail-attachments/ID.pdf'],
		['scan.pdf#2', 'mail-attachments/ID.pdf2'],
		['photo.J?PG', 'mail-attachments/ID.JPG'],
		['evil.pdf/../x', 'mail-attachments/ID.x'],
		['noextension', 'mail-attachments/ID'],
		['trailing.', 'mail-attachments/ID'],
		['weird.#%&', 'mail-attachments/ID']
	])('a mail attachment named %s keeps only a clean extension', (name, expected) => {
		expect(mailAttachmentKey(name, 'ID')).toBe(expected);
	});

	it('encodes a key as one path segment', () => {
		expect(keyPathSegment('documents/id-a(1).pdf')).toBe('documents%2Fid-a(1).pdf');
		expect(keyPathSegment('a#b?c')).toBe('a%23b%3Fc');
	});

	it.each([
		['a.pdf', 'pdf'],
		['a.tar.gz', 'gz'],
		['.hidden', ''],
		['a.', ''],
		['plain', '']
	])('extension of %s is "%s"', (name, expected) => {
		expect(fileExtension(name)).toBe(expected);
	});
});
