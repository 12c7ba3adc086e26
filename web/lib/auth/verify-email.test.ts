import { describe, expect, it, vi } from 'vitest';
import { CodeAutoSubmit } from './verify-email';

function deferred() {
	let resolve!: () => void;
	const promise = new Promise<void>((done) => (resolve = done));
	return { promise, resolve };
}

describe('the six-digit code', () => {
	it('submits once when the sixth digit arrives, and not again while it runs', async () => {
		const gate = deferred();
		const submit = vi.fn(() => gate.promise);
		const form = new CodeAutoSubmit(submit);
		for (const code of ['1', '12', '123', '1234', '12345']) form.changed(code);
		expect(submit).not.toHaveBeenCalled();

		form.changed('123456');
		form.changed('123456');
		await form.run('123456');
		expect(form.running).toBe(true);
		expect(submit).toHaveBeenCalledTimes(1);

		gate.resolve();
		await gate.promise;
		await Promise.resolve();
		expect(form.running).toBe(false);
	});

	it('submits a corrected code after a failed one', async () => {
		const submit = vi.fn(async () => undefined);
		const form = new CodeAutoSubmit(submit);
		form.changed('111111');
		await Promise.resolve();
		form.changed('111111');
		form.changed('11111');
		form.changed('111112');
		await Promise.resolve();
		expect(submit.mock.calls).toEqual([['111111'], ['111112']]);
	});
});
