/**
 * Screens of other areas that the document screens hand off to. Until a screen exists its entry
 * is shown disabled with this tooltip; the area that builds it turns its entry on here.
 */
export const HANDOFFS = {
	/** The upload page: "Upload Document", "Bulk Edit", the new-revision hand-off. */
	upload: { ready: false, tooltip: 'Document upload is not available yet' },
	/** The transmittals page. */
	transmittals: { ready: false, tooltip: 'Transmittals are not available yet' },
	/** Creating a review workflow, and the workflow template dialog. */
	workflows: { ready: false, tooltip: 'Document workflows are not available yet' },
	/** Mail compose ("Issue Transmittal") and reading a mail item. */
	mail: { ready: false, tooltip: 'Project mail is not available yet' },
	/** The person details sheet behind an author chip. */
	personSheet: { ready: false, tooltip: 'Person details are not available yet' }
} as const;

export type Handoff = keyof typeof HANDOFFS;
