/** How a project's people and companies are shown and found. */
import { ORGANISATION_IMAGES } from '$lib/api/organisations';
import { api } from '$lib/api/client';
import { resolveUrl } from '$lib/platform/address';
import { PLACEHOLDER_LOGO } from '$lib/shell/logo';
import { userInitials } from '$lib/shell/user-label';
import { disciplineLabel } from './disciplines';

interface Named {
	firstName?: string | null;
	lastName?: string | null;
}

interface Pictured {
	avatarStorageKey?: string | null;
	avatarUrl?: string | null;
}

/** "{s}" of the messages: "s" unless the count is 1. */
export const plural = (count: number): string => (count === 1 ? '' : 's');

/** First and last name joined, skipping empty parts; "Unknown" without either. */
export function fullName(person: Named): string {
	const name = [person.firstName, person.lastName]
		.map((part) => part?.trim() ?? '')
		.filter(Boolean)
		.join(' ');
	return name || 'Unknown';
}

export function personInitials(person: Named): string {
	return userInitials({ firstName: person.firstName ?? '', lastName: person.lastName ?? '' });
}

const AVATARS = api`/settings/account/profile/avatar/`;

/** The stored avatar when there is one, else the picture address; absolute for the web view. */
export function avatarAddress(person: Pictured, resolve: (path: string) => string = resolveUrl): string | null {
	if (person.avatarStorageKey) return resolve(AVATARS + person.avatarStorageKey);
	return person.avatarUrl ? resolve(person.avatarUrl) : null;
}

/** A company's logo address; null for none and for the placeholder value. */
export function companyLogoAddress(
	logo: string | null | undefined,
	resolve: (path: string) => string = resolveUrl
): string | null {
	if (!logo || logo === PLACEHOLDER_LOGO) return null;
	if (logo.startsWith('http')) return logo;
	if (logo.startsWith(ORGANISATION_IMAGES)) return resolve(logo);
	return resolve(ORGANISATION_IMAGES + logo);
}

/** The two letters standing in for a missing logo. */
export function companyInitials(name: string | null | undefined): string {
	return Array.from((name ?? '').trim())
		.slice(0, 2)
		.join('')
		.toUpperCase();
}

/** The badge beside a person's company, when their membership is not a settled one. */
export function membershipBadge(status: string | null | undefined): string | null {
	if (status === 'pending') return 'Pending Org Approval';
	if (status === 'unaffiliated') return 'Unaffiliated';
	return null;
}

function anyMatches(texts: (string | null | undefined)[], filter: string | string[]): boolean {
	const wanted = (Array.isArray(filter) ? filter : [filter]).map((value) => value.trim().toLowerCase()).filter(Boolean);
	if (wanted.length === 0) return true;
	const lower = texts.map((text) => (text ?? '').toLowerCase());
	return wanted.some((value) => lower.some((text) => text.includes(value)));
}

/** The Name filter: full name, e-mail, first or last name, any case, any of several values. */
export function personMatches(person: Named & { email?: string | null }, filter: string | string[]): boolean {
	return anyMatches([fullName(person), person.email, person.firstName, person.lastName], filter);
}

/** The Discipline filter matches the label or the stored value. */
export function disciplineMatches(value: string | null | undefined, filter: string | string[]): boolean {
	return anyMatches([disciplineLabel(value), value], filter);
}

/** The person a `userId` query names: by membership id first, else by account id. */
export function personForQuery<T extends { id: string; organisationUserId: string }>(
	people: readonly T[],
	userId: string
): T | undefined {
	return people.find((person) => person.organisationUserId === userId) ?? people.find((person) => person.id === userId);
}
