import { describe, expect, it } from 'vitest';
import { fileAddress, previewAddress, storedFileAddress, type FileRecord } from './files';

describe('file addresses by source', () => {
	it.each<[string, FileRecord, string]>([
		[
			'an organisation document',
			{ id: 'd1', organisationId: 'o1', source: 'organisation-document', packageId: 'k' },
			'/api/o1/documents/documents/d1/download'
		],
		[
			'a tender file without a document id',
			{ id: 'f1', packageId: 'k1', source: 'tender-file' },
			'/api/tenders/k1/files/f1/download'
		],
		[
			'a tender file with one',
			{ id: 'f1', packageId: 'k1', documentId: 'd7', source: 'tender-file' },
			'/api/documents/d7/download'
		],
		['a package file', { id: 'f2', packageId: 'k1' }, '/api/procurement/packages/k1/files/f2/download'],
		['a mail attachment', { id: 'm1', storageKey: 'mail-attachments/abc.pdf' }, '/api/files/mail-attachments/abc.pdf'],
		[
			'an old mail attachment key with "#"',
			{ id: 'm1', storageKey: 'mail-attachments/abc.pdf#2' },
			'/api/files/mail-attachments/abc.pdf%232'
		],
		['a project document', { id: 'd 2', storageKey: 'documents/x-a.pdf' }, '/api/documents/d%202/download']
	])('%s', (_name, record, expected) => {
		expect(fileAddress(record)).toBe(expected);
		expect(previewAddress(record)).toBe(`${expected}?preview=true`);
	});

	it('puts a storage key into the path as one segment', () => {
		expect(storedFileAddress('documents/id-a#1.pdf')).toBe('/api/files/storage/documents%2Fid-a%231.pdf');
		expect(storedFileAddress('k', 'preview')).toBe('/api/files/storage/k?preview=true');
		expect(storedFileAddress('k', 'download')).toBe('/api/files/storage/k?download=true');
	});
});
