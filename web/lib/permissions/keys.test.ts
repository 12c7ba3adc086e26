import { describe, expect, it } from 'vitest';
import { KEY_TABLE, allows, type GatedControl } from './keys';

const member = {
	directory: ['can_view_directory'],
	documents: ['can_view_documents', 'can_upload_documents'],
	contracts: ['can_view_contracts', 'can_create_contracts']
};

describe('the key table', () => {
	it.each<[GatedControl, boolean]>([
		['add-people', false],
		['remove-people', false],
		['upload-documents', true],
		['send-mail', false],
		['create-contracts', true],
		['edit-contracts', false],
		['budget', false],
		['contract-workflows', false],
		['create-procurement', false]
	])('%s with a member map: %s', (control, allowed) => {
		expect(allows(member, control)).toBe(allowed);
	});

	it('allows every control without a map and none with an empty one', () => {
		for (const control of Object.keys(KEY_TABLE) as GatedControl[]) {
			expect(allows(undefined, control)).toBe(true);
			expect(allows(null, control)).toBe(true);
			expect(allows({}, control)).toBe(false);
		}
	});

	it('reads a key only under its own category', () => {
		expect(allows({ documents: ['can_add_people'] }, 'add-people')).toBe(false);
		expect(allows({ directory: ['can_add_people'] }, 'add-people')).toBe(true);
	});
});
