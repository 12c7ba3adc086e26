import { afterEach, describe, expect, it, vi } from 'vitest';
import { CONFLICT_MESSAGE, createdId, createOrganisation, readSearchHits } from './organisations';

const body = { name: 'Acme', description: '', businessNumber: '1', accountType: 'guest' } as const;

describe('creating an organisation', () => {
	afterEach(() => vi.unstubAllGlobals());

	it.each([
		[409, { error: 'exists' }, CONFLICT_MESSAGE],
		[400, { message: 'Bad name', error: 'x' }, 'Bad name'],
		[400, { error: 'Quota reached' }, 'Quota reached'],
		[502, 'Gateway down', 'Gateway down'],
		[500, '', 'Failed to create organisation'],
		[200, { success: false, message: 'Name taken' }, 'Name taken']
	])('a %d answer %j toasts %j', async (status, answer, toast) => {
		const text = typeof answer === 'string' ? answer : JSON.stringify(answer);
		vi.stubGlobal(
			'fetch',
			vi.fn(async () => new Response(text, { status }))
		);
		expect(await createOrganisation(body)).toEqual({ ok: false, message: toast });
	});

	it('needs success and an id', () => {
		expect(createdId({ success: true, data: { id: 'o1' } })).toBe('o1');
		expect(createdId({ success: false, data: { id: 'o1' } })).toBeNull();
		expect(createdId({ success: true, data: {} })).toBeNull();
		expect(createdId('x')).toBeNull();
	});

	it('counts an unreadable search answer as no hits', () => {
		expect(readSearchHits(null)).toEqual([]);
		expect(readSearchHits({ organisations: 'x' })).toEqual([]);
		expect(readSearchHits({ organisations: [{ id: 'o', name: 'Acme' }, { name: 'no id' }] })).toEqual([
			{ id: 'o', name: 'Acme' }
		]);
	});
});
