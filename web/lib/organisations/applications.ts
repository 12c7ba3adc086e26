export type ApplicationStatus = 'pending' | 'approved' | 'rejected' | 'revoked';

export interface JoinApplication {
	id: string;
	organisationId: string;
	organisationName: string;
	status: ApplicationStatus | string;
	message?: string | null;
	/** The administrator's response. */
	response?: string | null;
	reviewedAt?: string | null;
	/** When the user applied. */
	dateCreated?: string | null;
}

const STATUS: Record<ApplicationStatus, { label: string; badge: 'warning' | 'success' | 'destructive' | 'secondary' }> = {
	pending: { label: 'Pending', badge: 'warning' },
	approved: { label: 'Approved', badge: 'success' },
	rejected: { label: 'Rejected', badge: 'destructive' },
	revoked: { label: 'Revoked', badge: 'secondary' }
};

/** Unknown statuses show their raw value. */
export function statusBadge(status: string): { label: string; badge: 'warning' | 'success' | 'destructive' | 'secondary' | 'outline' } {
	return Object.hasOwn(STATUS, status) ? STATUS[status as ApplicationStatus] : { label: status, badge: 'outline' };
}

export function canRevoke(application: JoinApplication): boolean {
	return application.status === 'pending';
}

export function pendingApplications(applications: readonly JoinApplication[]): JoinApplication[] {
	return applications.filter(canRevoke);
}

export function readApplications(answer: unknown): JoinApplication[] {
	if (typeof answer !== 'object' || answer === null) return [];
	const list = (answer as { applications?: unknown }).applications;
	return Array.isArray(list) ? (list.filter((entry) => typeof entry === 'object' && entry !== null && typeof entry.id === 'string') as JoinApplication[]) : [];
}

export function joinSentText(organisationName: string): string {
	return `Join request sent to ${organisationName}. Awaiting approval from organisation admins.`;
}

export function revokeQuestion(organisationName: string): string {
	return `Are you sure you want to revoke your application to join ${organisationName}?`;
}
