import type { DashboardOrganisation, DashboardProject, ProjectAddress } from '$lib/api/dashboard';

export interface ProjectMarker {
	organisationId: string;
	organisationName: string;
	project: DashboardProject;
	latitude: number;
	longitude: number;
}

function coordinate(value: number | string | null | undefined, limit: number): number | null {
	if (value === null || value === undefined || value === '') return null;
	const number = typeof value === 'number' ? value : Number(value);
	return Number.isFinite(number) && Math.abs(number) <= limit ? number : null;
}

/** One marker per project with a usable latitude and longitude; the rest are counted. */
export function projectMarkers(organisations: readonly DashboardOrganisation[]): {
	markers: ProjectMarker[];
	withoutAddress: number;
} {
	const markers: ProjectMarker[] = [];
	let withoutAddress = 0;
	for (const organisation of organisations) {
		for (const project of organisation.projects ?? []) {
			const latitude = coordinate(project.location?.latitude, 90);
			const longitude = coordinate(project.location?.longitude, 180);
			if (latitude === null || longitude === null) withoutAddress++;
			else
				markers.push({
					organisationId: organisation.id,
					organisationName: organisation.name,
					project,
					latitude,
					longitude
				});
		}
	}
	return { markers, withoutAddress };
}

function joinParts(parts: readonly (string | null | undefined)[]): string {
	return parts
		.map((part) => part?.trim() ?? '')
		.filter((part) => part !== '')
		.join(', ');
}

/** Street, city, state, postal code and country; "Address not available" when none is known. */
export function markerAddress(address: ProjectAddress | null | undefined): string {
	const text = joinParts([
		address?.streetAddress1,
		address?.city,
		address?.state,
		address?.postalCode,
		address?.country
	]);
	return text || 'Address not available';
}

/** The project header's line: street, city, state and postal code. */
export function headerAddress(address: ProjectAddress | null | undefined): string {
	return joinParts([address?.streetAddress1, address?.city, address?.state, address?.postalCode]);
}

/** An outside map search for the address; opened in the user's browser. */
export function mapSearchUrl(address: string): string {
	return `https://www.openstreetmap.org/search?query=${encodeURIComponent(address)}`;
}
