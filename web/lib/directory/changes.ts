/** What the directory's changes report: bulk removal, adding existing people. */
import type { Candidate } from '$lib/api/directory';
import { plural } from './people';

export type ToastKind = 'success' | 'info' | 'warning' | 'error';

export interface Report {
	kind: ToastKind;
	text: string;
}

export const MISSING_MEMBERSHIP = 'Selected row is missing organisationUserId';

/**
 * Removes every row, all at once, and waits for each: a row without an id (its membership id,
 * unless `idOf` reads another) fails on its own without a request. Answers how many went.
 */
export async function removeEach<Row extends object>(
	rows: readonly Row[],
	remove: (id: string) => Promise<boolean>,
	idOf: (row: Row) => string | null | undefined = (row) =>
		(row as { organisationUserId?: string | null }).organisationUserId
): Promise<number> {
	const outcomes = await Promise.allSettled(
		rows.map(async (row) => {
			const id = idOf(row);
			if (!id) throw new Error(MISSING_MEMBERSHIP);
			if (!(await remove(id))) throw new Error('refused');
		})
	);
	return outcomes.filter((outcome) => outcome.status === 'fulfilled').length;
}

/** All removed, none, or some: each told as it is, from the project or the organisation. */
export function removalReport(removed: number, total: number, place: 'project' | 'organisation' = 'project'): Report {
	if (removed === total)
		return { kind: 'success', text: `Successfully removed ${total} user${plural(total)} from ${place}` };
	if (removed === 0) return { kind: 'error', text: `Failed to delete selected user${plural(total)}` };
	return { kind: 'warning', text: `Removed ${removed} of ${total} user${plural(total)} from ${place}` };
}

/** The toast after adding people, by the answer's `type`. */
export function addReport(count: number, answer: { type?: string; message?: string } | null, failure: string): Report {
	if (answer?.type === 'success')
		return {
			kind: 'success',
			text: count === 1 ? 'User added to project successfully' : 'Users added to project successfully'
		};
	if (answer?.type === 'info') return { kind: 'info', text: answer.message ?? '' };
	return { kind: 'error', text: answer?.message || failure };
}

/** The candidates after some were added with a template: checked, no longer selectable. */
export function markAdded(candidates: readonly Candidate[], added: readonly string[], templateId: string): Candidate[] {
	const ids = new Set(added);
	return candidates.map((candidate) =>
		ids.has(candidate.organisationUserId)
			? { ...candidate, inProject: true, projectPermissionTemplateId: templateId }
			: candidate
	);
}
