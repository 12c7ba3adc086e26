import { afterEach, describe, expect, it, vi } from 'vitest';
import { canSubmit, HELP_FORMS, sendHelpMessage } from './help-forms';

const fields = { email: 'a@b.c', subject: 'Login', message: 'It fails' };

describe('help forms', () => {
	afterEach(() => vi.unstubAllGlobals());

	it.each([
		[fields, false, true],
		[{ ...fields, subject: '   ' }, false, false],
		[{ ...fields, email: '' }, false, false],
		[fields, true, false]
	])('%o busy %s → can submit %s', (values, busy, expected) => {
		expect(canSubmit(values, busy)).toBe(expected);
	});

	it.each([
		['success', 200, { success: true }, null],
		['success false with an error', 200, { success: false, error: 'Mailbox full' }, 'Mailbox full'],
		['a failed status without a text', 500, {}, 'Failed to send referral']
	])('%s', async (_name, status, body, expected) => {
		const fetch = vi.fn(async () => new Response(JSON.stringify(body), { status }));
		vi.stubGlobal('fetch', fetch);
		expect(await sendHelpMessage(HELP_FORMS.refer, fields)).toBe(expected);
		expect(fetch).toHaveBeenCalledWith(
			'/api/referandearn',
			expect.objectContaining({ method: 'POST', body: JSON.stringify(fields) })
		);
	});
});
