import { describe, expect, it } from 'vitest';
import { variants } from './utils';

describe('variants', () => {
	const box = variants({
		base: 'rounded-md p-4 text-sm',
		variants: { tone: { plain: '', loud: 'text-lg font-bold' }, space: { roomy: 'p-8', tight: 'p-1' } },
		defaultVariants: { tone: 'plain', space: 'roomy' }
	});

	it.each([
		[undefined, 'rounded-md text-sm p-8'],
		[{ tone: 'loud' as const }, 'rounded-md text-lg font-bold p-8'],
		[{ space: 'tight' as const, tone: null }, 'rounded-md text-sm p-1']
	])('%j → %s', (choice, classes) => {
		expect(box(choice)).toBe(classes);
	});
});
