import type { z } from 'zod';

export type FieldErrors = Record<string, string>;

export type Validation<T> = { ok: true; data: T; errors: FieldErrors } | { ok: false; errors: FieldErrors };

/**
 * Runs a zod schema over form values and keeps the first message per field, keyed by the field's
 * dotted path ("recipients.0.email"), which is what a form field shows under its control.
 */
export function validateForm<S extends z.ZodType>(schema: S, values: unknown): Validation<z.infer<S>> {
	const result = schema.safeParse(values);
	if (result.success) return { ok: true, data: result.data, errors: {} };
	const errors: FieldErrors = {};
	for (const issue of result.error.issues) {
		const key = issue.path.map(String).join('.');
		if (!(key in errors)) errors[key] = issue.message;
	}
	return { ok: false, errors };
}
