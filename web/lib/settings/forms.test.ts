import { describe, expect, it } from 'vitest';
import { validateForm } from '$lib/components/app/form-field/validate';
import {
	confirmsDeletion,
	displayName,
	mailPrefixBody,
	newPasswordSchema,
	officeSchema,
	organisationInfoSchema,
	profileSchema,
	projectInfoSchema,
	rawProjectValue,
	typedMailPrefix,
	withDefaultCountry
} from './forms';

const errorsOf = (schema: Parameters<typeof validateForm>[0], values: object) => validateForm(schema, values).errors;

describe('organisation and office forms', () => {
	it.each([
		[{ name: ' A ' }, { name: 'Organisation name must be at least 2 characters.' }],
		[{ name: 'x'.repeat(101) }, { name: 'Organisation name must be at most 100 characters.' }],
		[{ name: 'Harbourline', description: 'd'.repeat(501) }, { description: 'Must be at most 500 characters' }],
		[{ name: 'Harbourline', businessNumber: '1'.repeat(51) }, { businessNumber: 'Must be at most 50 characters' }],
		[{ name: 'Harbourline', discipline: 'architect' }, {}]
	])('information %o → %o', (values, errors) => {
		expect(errorsOf(organisationInfoSchema, values)).toEqual(errors);
	});

	it('trims texts and sends empty optional ones as null', () => {
		const checked = validateForm(officeSchema, { name: '  Head Office ', city: '  ', postalCode: ' 2000 ' });
		expect(checked.ok && checked.data).toMatchObject({ name: 'Head Office', city: null, postalCode: '2000' });
		expect(errorsOf(officeSchema, { name: 'H' })).toEqual({ name: 'Office name must be at least 2 characters.' });
		expect(errorsOf(officeSchema, { name: 'HQ', postalCode: '1'.repeat(21) })).toEqual({
			postalCode: 'Must be at most 20 characters'
		});
	});
});

describe('project information', () => {
	it.each([
		[{ projectStartDate: '2026-02-30' }, { projectStartDate: 'Please select a valid date.' }],
		[
			{ projectStartDate: '2026-05-01', projectEndDate: '2026-04-30' },
			{ projectEndDate: 'End date cannot be before start date' }
		],
		[{ projectStartDate: '2026-05-01', projectEndDate: '2026-05-01' }, {}],
		[{ projectValue: '1,200.50' }, { projectValue: 'Project value may hold only digits and a decimal point' }],
		[{ projectCurrency: 'AUDXYZ' }, { projectCurrency: 'Must be at most 5 characters' }],
		[{ name: 'P' }, { name: 'Project name must be at least 2 characters.' }]
	])('%o → %o', (values, errors) => {
		expect(errorsOf(projectInfoSchema, { name: 'Riverside', ...values })).toEqual(errors);
	});

	it('defaults the currency to AUD and keeps only digits and "." while typing the value', () => {
		const checked = validateForm(projectInfoSchema, { name: 'Riverside', projectCurrency: '' });
		expect(checked.ok && checked.data.projectCurrency).toBe('AUD');
		expect(rawProjectValue('$1,250,000.75')).toBe('1250000.75');
	});
});

describe('profile form', () => {
	it.each([
		[{ firstName: 'A' }, { firstName: 'First name must be at least 2 characters.' }],
		[{ firstName: '' }, {}],
		[{ lastName: 'x'.repeat(31) }, { lastName: 'Last name must not be longer than 30 characters' }],
		[{ jobTitle: 'x'.repeat(101) }, { jobTitle: 'Job title must not be longer than 100 characters' }],
		[{ phoneNumber: '04123' }, { phoneNumber: 'Phone number must be at least 10 characters.' }],
		[{ phoneNumber: '+6141234567890123' }, { phoneNumber: 'Phone number must not be longer than 15 characters' }],
		[{ dateOfBirth: '1990-13-01' }, { dateOfBirth: 'Please select a valid date.' }]
	])('%o → %o', (values, errors) => {
		expect(errorsOf(profileSchema, values)).toEqual(errors);
	});

	it('sends an empty first name as "" and a cleared phone number as null', () => {
		const checked = validateForm(profileSchema, { firstName: ' ', phoneNumber: '  ', dateOfBirth: '' });
		expect(checked.ok && checked.data).toMatchObject({ firstName: '', phoneNumber: null, dateOfBirth: null });
	});

	it.each([
		['0412 345 678', '+61412345678'],
		['(02) 9876-5432', '+61298765432'],
		['+1 415 555 0100', '+14155550100'],
		['', '']
	])('phone %s is kept as %s (AU by default)', (typed, kept) => {
		expect(withDefaultCountry(typed)).toBe(kept);
	});
});

describe('new password', () => {
	it.each([
		['short1!', 'Password must be at least 8 characters'],
		['lowercase1!', 'Password must contain at least one uppercase letter'],
		['UPPERCASE1!', 'Password must contain at least one lowercase letter'],
		['NoDigits!!', 'Password must contain at least one number'],
		['NoSpecial12', 'Password must contain at least one special character']
	])('%s → %s', (password, message) => {
		expect(errorsOf(newPasswordSchema, { password, confirmPassword: password }).password).toBe(message);
	});

	it('reports a different confirmation on the confirmation field', () => {
		expect(errorsOf(newPasswordSchema, { password: 'Quenby-2026!', confirmPassword: 'Quenby-2027!' })).toEqual({
			confirmPassword: 'Passwords do not match'
		});
	});
});

describe('small rules', () => {
	it.each([
		['proj', 'PROJ'],
		['meeting-notes', 'MEETING-'],
		['', '']
	])('the mail prefix typed as %s shows %s', (typed, shown) => {
		expect(typedMailPrefix(typed)).toBe(shown);
	});

	it('sends an empty prefix as null', () => {
		expect(mailPrefixBody('  ')).toEqual({ mailPrefix: null });
		expect(mailPrefixBody(' proj ')).toEqual({ mailPrefix: 'PROJ' });
	});

	it.each([
		[{ firstName: 'Ava', lastName: 'Mitchell', email: 'a@x.test' }, 'Ava Mitchell'],
		[{ firstName: 'Ava', lastName: '', email: 'a@x.test' }, 'Ava'],
		[{ firstName: '', lastName: 'Mitchell', email: 'a@x.test' }, 'Mitchell'],
		[{ firstName: ' ', lastName: null, email: 'a@x.test' }, 'a@x.test']
	])('display name of %o is %s', (person, name) => {
		expect(displayName(person)).toBe(name);
	});

	it('confirms a deletion only with the exact text', () => {
		expect(confirmsDeletion('Harbourline Constructions', 'Harbourline Constructions')).toBe(true);
		expect(confirmsDeletion('harbourline constructions', 'Harbourline Constructions')).toBe(false);
		expect(confirmsDeletion('Ava@Harbourline.test', 'ava@harbourline.test')).toBe(false);
	});
});
