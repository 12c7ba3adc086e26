import { describe, expect, it } from 'vitest';
import { z } from 'zod';
import { validateForm } from './validate';

const schema = z.object({
	name: z.string().trim().min(1, 'Name is required').max(5, 'Name is too long'),
	recipients: z.array(z.object({ email: z.email('Invalid email') })).min(1, 'Add a recipient')
});

describe('validateForm', () => {
	it('returns the parsed data and no errors for valid values', () => {
		const result = validateForm(schema, { name: ' Ann ', recipients: [{ email: 'a@b.co' }] });
		expect(result).toEqual({ ok: true, data: { name: 'Ann', recipients: [{ email: 'a@b.co' }] }, errors: {} });
	});

	it('keys messages by dotted field path and keeps only the first per field', () => {
		const result = validateForm(schema, { name: '', recipients: [{ email: 'a@b.co' }, { email: 'nope' }] });
		expect(result).toEqual({ ok: false, errors: { name: 'Name is required', 'recipients.1.email': 'Invalid email' } });
	});
});
