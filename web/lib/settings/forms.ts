/**
 * The settings forms' rules: organisation and project details, the main office and project
 * address, the profile and a new password. Texts are trimmed; an empty optional text is null
 * (names and job title in the profile stay "").
 */
import { z } from 'zod';

const isRealDate = (value: string) => {
	if (!/^\d{4}-\d{2}-\d{2}$/.test(value)) return false;
	const date = new Date(`${value}T00:00:00Z`);
	return !Number.isNaN(date.getTime()) && date.toISOString().slice(0, 10) === value;
};

/** A trimmed optional text of at most `limit` characters; empty becomes null. */
const optionalText = (limit: number) =>
	z
		.string()
		.nullish()
		.transform((value) => value?.trim() ?? '')
		.pipe(z.string().max(limit, { error: `Must be at most ${limit} characters` }))
		.transform((value) => (value === '' ? null : value));

const requiredName = (tooShort: string, tooLong: string) =>
	z
		.string()
		.nullish()
		.transform((value) => value?.trim() ?? '')
		.pipe(z.string().min(2, { error: tooShort }).max(100, { error: tooLong }));

const optionalDate = z
	.string()
	.nullish()
	.transform((value) => value?.trim() ?? '')
	.refine((value) => value === '' || isRealDate(value), { error: 'Please select a valid date.' })
	.transform((value) => (value === '' ? null : value));

export const organisationInfoSchema = z.object({
	name: requiredName(
		'Organisation name must be at least 2 characters.',
		'Organisation name must be at most 100 characters.'
	),
	description: optionalText(500),
	businessNumber: optionalText(50),
	discipline: optionalText(100)
});

const addressFields = {
	streetAddress1: optionalText(200),
	streetAddress2: optionalText(200),
	city: optionalText(100),
	state: optionalText(100),
	postalCode: optionalText(20),
	country: optionalText(50)
};

export const officeSchema = z.object({
	name: requiredName('Office name must be at least 2 characters.', 'Office name must be at most 100 characters.'),
	...addressFields
});

export const projectInfoSchema = z
	.object({
		name: requiredName('Project name must be at least 2 characters.', 'Project name must be at most 100 characters.'),
		description: optionalText(500),
		projectCode: optionalText(50),
		projectValue: optionalText(50).refine((value) => value === null || /^[0-9.]*$/.test(value), {
			error: 'Project value may hold only digits and a decimal point'
		}),
		projectType: optionalText(50),
		projectStatus: optionalText(50),
		projectStage: optionalText(50),
		projectCategory: optionalText(50),
		projectCurrency: optionalText(5).transform((value) => value ?? 'AUD'),
		projectStartDate: optionalDate,
		projectEndDate: optionalDate,
		projectOwner: optionalText(100),
		projectManager: optionalText(100)
	})
	.superRefine((form, context) => {
		if (form.projectStartDate && form.projectEndDate && form.projectEndDate < form.projectStartDate)
			context.addIssue({ code: 'custom', path: ['projectEndDate'], message: 'End date cannot be before start date' });
	});

export const projectAddressSchema = z.object({
	...addressFields,
	projectTimeZone: optionalText(50),
	projectLatitude: optionalText(20),
	projectLongitude: optionalText(20)
});

const profileName = (label: string) =>
	z
		.string()
		.nullish()
		.transform((value) => value?.trim() ?? '')
		.refine((value) => value === '' || value.length >= 2, { error: `${label} must be at least 2 characters.` })
		.refine((value) => value.length <= 30, { error: `${label} must not be longer than 30 characters` });

export const profileSchema = z.object({
	firstName: profileName('First name'),
	lastName: profileName('Last name'),
	jobTitle: z
		.string()
		.nullish()
		.transform((value) => value?.trim() ?? '')
		.refine((value) => value.length <= 100, { error: 'Job title must not be longer than 100 characters' }),
	phoneNumber: z
		.string()
		.nullish()
		.transform((value) => value?.trim() ?? '')
		.refine((value) => value === '' || value.length >= 10, { error: 'Phone number must be at least 10 characters.' })
		.refine((value) => value.length <= 15, { error: 'Phone number must not be longer than 15 characters' })
		.transform((value) => (value === '' ? null : value)),
	dateOfBirth: optionalDate
});

const newPassword = z
	.string()
	.min(8, { error: 'Password must be at least 8 characters' })
	.regex(/[A-Z]/, { error: 'Password must contain at least one uppercase letter' })
	.regex(/[a-z]/, { error: 'Password must contain at least one lowercase letter' })
	.regex(/[0-9]/, { error: 'Password must contain at least one number' })
	.regex(/[^A-Za-z0-9]/, { error: 'Password must contain at least one special character' });

export const newPasswordSchema = z
	.object({ password: newPassword, confirmPassword: newPassword })
	.refine((form) => form.password === form.confirmPassword, {
		path: ['confirmPassword'],
		error: 'Passwords do not match'
	});

/** The mail prefix as typed: upper-cased and cut at 8 characters. */
export function typedMailPrefix(value: string): string {
	return value.toUpperCase().slice(0, 8);
}

/** What the prefix dialog sends: null for an empty field. */
export function mailPrefixBody(value: string): { mailPrefix: string | null } {
	const prefix = typedMailPrefix(value.trim());
	return { mailPrefix: prefix === '' ? null : prefix };
}

/** A phone number as the profile keeps it: a local Australian number gets its +61 country code. */
export function withDefaultCountry(value: string): string {
	const compact = value.replace(/[\s()-]/g, '');
	if (compact === '') return '';
	if (compact.startsWith('+')) return compact;
	if (compact.startsWith('0')) return `+61${compact.slice(1)}`;
	return compact;
}

/** The project value while the field has focus: only digits and ".". */
export function rawProjectValue(value: string): string {
	return value.replace(/[^0-9.]/g, '');
}

export interface PersonName {
	firstName?: string | null;
	lastName?: string | null;
	email?: string | null;
}

/** First and last name, else either of them, else the e-mail. */
export function displayName(person: PersonName | null | undefined): string {
	const first = person?.firstName?.trim() ?? '';
	const last = person?.lastName?.trim() ?? '';
	if (first && last) return `${first} ${last}`;
	return first || last || person?.email || '';
}

/** The delete dialogs confirm only with the exact text (letter case included). */
export function confirmsDeletion(typed: string, expected: string): boolean {
	return typed === expected;
}
