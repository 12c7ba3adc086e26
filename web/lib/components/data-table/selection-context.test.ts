import { describe, expect, it } from 'vitest';
import { registerSelectionActions, selectionActions, selectionContext } from './selection-context';

describe('selection contexts', () => {
	it.each([
		['/o/p/directory/people/add', 'directory-people-add'],
		['/o/p/directory/people', 'directory-people'],
		['/o/p/directory/organisations', 'unknown'],
		['/o/directory', 'directory'],
		['/o/directory/add', 'organisation-directory-add'],
		['/o/p/directory', 'unknown'],
		['/o/p/mail/inbox/123', 'mail-inbox'],
		['/o/p/mail/drafts', 'mail-drafts'],
		['/o/p/mail/sent', 'unknown'],
		['/o/p/documents/register', 'documents-register'],
		['/o/p/documents/temp', 'documents-temp'],
		['/dashboard', 'unknown']
	])('%s → %s', (path, context) => {
		expect(selectionContext(path)).toBe(context);
	});

	it('offers the actions registered for the context, and none where there is no context', () => {
		registerSelectionActions<{ id: string }>('mail-drafts', () => [{ label: 'Delete', run: () => undefined }]);
		expect(selectionActions('/o/p/mail/drafts').map((action) => action.label)).toEqual(['Delete']);
		expect(selectionActions('/o/p/mail/inbox')).toEqual([]);
		expect(selectionActions('/elsewhere')).toEqual([]);
	});
});
