import { render, screen, waitFor } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import CodeInput from './code-input.svelte';

function setup() {
	const user = userEvent.setup();
	const onComplete = vi.fn();
	render(CodeInput, { label: 'Verification code', onComplete });
	return { user, onComplete, input: screen.getByRole('textbox', { name: 'Verification code' }) as HTMLInputElement };
}

describe('code input', () => {
	it('fires once when the sixth digit is typed, and again only after the code changes', async () => {
		const { user, onComplete, input } = setup();
		await user.click(input);
		await user.keyboard('12345');
		expect(onComplete).not.toHaveBeenCalled();
		await user.keyboard('6');
		await waitFor(() => expect(onComplete).toHaveBeenCalledTimes(1));
		expect(onComplete).toHaveBeenCalledWith('123456');

		await user.keyboard('7');
		expect(onComplete).toHaveBeenCalledTimes(1);

		await user.keyboard('{Backspace}9');
		await waitFor(() => expect(onComplete).toHaveBeenCalledTimes(2));
		expect(onComplete).toHaveBeenLastCalledWith('123459');
	});

	it.each([
		{ pasted: '654321', code: '654321' },
		{ pasted: '654 321', code: '654321' },
		{ pasted: ' 654-321\n', code: '654321' }
	])('pasting "$pasted" fills all six cells and fires once', async ({ pasted, code }) => {
		const { user, onComplete, input } = setup();
		await user.click(input);
		await user.paste(pasted);
		await waitFor(() => expect(onComplete).toHaveBeenCalledTimes(1));
		expect(onComplete).toHaveBeenCalledWith(code);
		expect(input.value).toBe(code);
		const cells = document.querySelectorAll('[data-pin-input-cell]');
		expect(Array.from(cells, (cell) => cell.textContent?.trim())).toEqual(code.split(''));
	});
});
