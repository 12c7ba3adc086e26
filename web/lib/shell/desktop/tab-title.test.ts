import { describe, expect, it } from 'vitest';
import { tabTitle } from './tab-title';

const org = 'org_3f9a8c7d6e5b4a21';
const project = 'prj_9b8c7d6e5f4a3b21';

describe('tabTitle', () => {
	it.each([
		[`/${org}/${project}/documents/register`, 'Documents'],
		[`/${org}/${project}/quality-safety/photos`, 'Photos'],
		[`/${org}/${project}/contracts/budget`, 'Budget'],
		[`/${org}/${project}/mail/inbox?tab=unread`, 'Mail'],
		['/auth?returnTo=%2Fdashboard', 'Sign In'],
		['/settings/account/profile', 'Profile'],
		['/add-project', 'Add Project'],
		[`/${org}/user-applications`, 'New Tab'],
		[`/${org}/${project}/chat`, 'Chat'],
		[`/${org}/${project}`, 'New Tab'],
		['/', 'New Tab']
	])('%s → %s', (url, expected) => {
		expect(tabTitle(url)).toBe(expected);
	});
});
