/** The organisation directory's rules: candidate badges, the candidates' CSV, applications. */
import type { OrganisationCandidate, UserApplication } from '$lib/api/organisation-directory';
import { guardFormula } from '$lib/components/data-table/csv';
import { fullName } from './people';

const SHOWN_MEMBERSHIPS = 3;

/** Up to three organisation names and how many more there are ("+{n} more"). */
export function membershipBadges(memberships: readonly { name: string }[]): { shown: string[]; more: number } {
	return {
		shown: memberships.slice(0, SHOWN_MEMBERSHIPS).map((membership) => membership.name),
		more: Math.max(0, memberships.length - SHOWN_MEMBERSHIPS)
	};
}

export const CANDIDATES_CSV_NAME = 'directory_users.csv';

/** The text form of a candidate's field: names for the organisation columns, as they read on screen. */
function csvValue(key: string, value: unknown): unknown {
	if (key === 'organisation') return (value as { name?: string } | null)?.name ?? null;
	if (key === 'organisationMemberships')
		return ((value as { name: string }[] | null) ?? []).map((membership) => membership.name).join('; ');
	return value;
}

function field(value: unknown): string {
	if (value === null || value === undefined) return '';
	if (typeof value === 'string') return `"${guardFormula(value).replaceAll('"', '""')}"`;
	return String(value);
}

/**
 * The add page's export: a header of the first row's field names, then each row's values in that
 * order; texts quoted (inner quotes doubled), missing values empty, lines ended by a line feed.
 * No rows, no text.
 */
export function candidatesCsv(rows: readonly OrganisationCandidate[]): string {
	const [first] = rows;
	if (!first) return '';
	const keys = Object.keys(first);
	const lines = [keys.join(',')];
	for (const row of rows) {
		const record = row as unknown as Record<string, unknown>;
		lines.push(keys.map((key) => field(csvValue(key, record[key]))).join(','));
	}
	return `${lines.join('\n')}\n`;
}

export const STATUS_LABELS: Record<UserApplication['status'], string> = {
	pending: 'Pending',
	approved: 'Approved',
	rejected: 'Rejected'
};

export const applicantName = (application: UserApplication): string =>
	fullName({ firstName: application.userFirstName, lastName: application.userLastName });

/** Who placed a person through a project, when a project administrator did. */
export function initiatorName(application: UserApplication): string | null {
	if (application.source !== 'project_admin') return null;
	return fullName({ firstName: application.initiatorFirstName, lastName: application.initiatorLastName });
}

/** The approve request: a template and a response only when chosen or written. */
export function approvalBody(applicationId: string, templateId: string, response: string) {
	return {
		applicationId,
		...(templateId ? { permissionTemplateId: templateId } : {}),
		...(response.trim() ? { adminResponse: response.trim() } : {})
	};
}

const appliedFormatters = new Map<string, Intl.DateTimeFormat>();

/** An application's dates: en-AU with two-digit day and month, and the time. */
export function applicationDate(iso: string | null | undefined, timeZone?: string): string {
	if (!iso) return '';
	const date = new Date(iso);
	if (Number.isNaN(date.getTime())) return iso;
	const key = timeZone ?? '';
	let formatter = appliedFormatters.get(key);
	if (!formatter) {
		const options: Intl.DateTimeFormatOptions = {
			day: '2-digit',
			month: '2-digit',
			year: 'numeric',
			hour: '2-digit',
			minute: '2-digit'
		};
		try {
			formatter = new Intl.DateTimeFormat('en-AU', { ...options, timeZone });
		} catch {
			formatter = new Intl.DateTimeFormat('en-AU', options);
		}
		appliedFormatters.set(key, formatter);
	}
	return formatter.format(date);
}
