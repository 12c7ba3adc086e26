import type { ApplicationStatus, JoinApplication } from '$lib/api/organisations';

const STATUS: Record<ApplicationStatus, { label: string; badge: 'warning' | 'success' | 'destructive' | 'secondary' }> =
	{
		pending: { label: 'Pending', badge: 'warning' },
		approved: { label: 'Approved', badge: 'success' },
		rejected: { label: 'Rejected', badge: 'destructive' },
		revoked: { label: 'Revoked', badge: 'secondary' }
	};

/** Unknown statuses show their raw value. */
export function statusBadge(status: string): {
	label: string;
	badge: 'warning' | 'success' | 'destructive' | 'secondary' | 'outline';
} {
	return Object.hasOwn(STATUS, status) ? STATUS[status as ApplicationStatus] : { label: status, badge: 'outline' };
}

export function canRevoke(application: JoinApplication): boolean {
	return application.status === 'pending';
}

export function pendingApplications(applications: readonly JoinApplication[]): JoinApplication[] {
	return applications.filter(canRevoke);
}

export function joinSentText(organisationName: string): string {
	return `Join request sent to ${organisationName}. Awaiting approval from organisation admins.`;
}

export function revokeQuestion(organisationName: string): string {
	return `Are you sure you want to revoke your application to join ${organisationName}?`;
}
