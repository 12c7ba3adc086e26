import type { SearchHit } from '$lib/api/organisations';
import { characterCount } from '$lib/format/text';
import { normaliseBusinessNumber } from './business-number';

export const NAME_TOO_SHORT = 'Organisation name must be at least 2 characters.';
export const NAME_TOO_LONG = 'Organisation name must be less than 50 characters.';
export const BUSINESS_NUMBER_TOO_LONG = 'Business number must be less than 50 characters.';

export interface OrganisationNameForm {
	name: string;
	businessNumber: string;
}

export type FormErrors<K extends string> = Partial<Record<K, string>>;

export function validateOrganisationName(form: OrganisationNameForm): FormErrors<keyof OrganisationNameForm> {
	const errors: FormErrors<keyof OrganisationNameForm> = {};
	const name = characterCount(form.name.trim());
	if (name < 2) errors.name = NAME_TOO_SHORT;
	else if (name > 50) errors.name = NAME_TOO_LONG;
	if (characterCount(form.businessNumber.trim()) > 50) errors.businessNumber = BUSINESS_NUMBER_TOO_LONG;
	return errors;
}

/** The creation wizard's similarity search. */
export function similarSearchQuery(form: OrganisationNameForm): URLSearchParams {
	const query = new URLSearchParams({ name: form.name.trim() });
	const businessNumber = normaliseBusinessNumber(form.businessNumber);
	if (businessNumber) query.set('businessNumber', businessNumber);
	query.set('includeUserOrgs', 'true');
	return query;
}

/** The join dialog's search: only the fields given, or null to clear the results without asking. */
export function joinSearchQuery(fields: {
	name: string;
	businessNumber: string;
	country: string;
}): URLSearchParams | null {
	const name = fields.name.trim();
	if (name === '') return null;
	const query = new URLSearchParams({ name });
	const businessNumber = normaliseBusinessNumber(fields.businessNumber);
	if (businessNumber) query.set('businessNumber', businessNumber);
	if (fields.country.trim()) query.set('country', fields.country.trim());
	return query;
}

export function similarFoundText(count: number): string {
	return `We found ${count} ${count > 1 ? 'organisations' : 'organisation'} with similar details.`;
}

export function hitPlace(hit: SearchHit): string {
	return [hit.address?.city, hit.address?.state, hit.address?.country]
		.filter((part) => part && part.trim() !== '')
		.join(', ');
}
