import { describe, expect, it } from 'vitest';
import { headerAddress, markerAddress, projectMarkers } from './map';
import type { DashboardProject } from '$lib/api/dashboard';

const project = (id: string, latitude: unknown, longitude: unknown): DashboardProject =>
	({ id, name: id, location: { latitude, longitude } }) as DashboardProject;

describe('project map', () => {
	it('places projects with usable coordinates and counts the rest', () => {
		const { markers, withoutAddress } = projectMarkers([
			{
				id: 'o1',
				name: 'Org',
				projects: [
					project('a', -33.86, 151.2),
					project('b', '-37.8', '144.9'),
					project('c', null, 151),
					project('d', 91, 0)
				]
			},
			{ id: 'o2', name: 'Other', projects: [project('e', 0, 0), project('f', '', ''), project('g', 'x', 1)] }
		]);
		expect(
			markers.map((marker) => [marker.project.id, marker.latitude, marker.longitude, marker.organisationName])
		).toEqual([
			['a', -33.86, 151.2, 'Org'],
			['b', -37.8, 144.9, 'Org'],
			['e', 0, 0, 'Other']
		]);
		expect(withoutAddress).toBe(4);
	});

	it('joins the address parts it has', () => {
		const address = {
			streetAddress1: '1 George St',
			city: 'Sydney',
			state: 'NSW',
			postalCode: '2000',
			country: 'Australia'
		};
		expect(markerAddress(address)).toBe('1 George St, Sydney, NSW, 2000, Australia');
		expect(markerAddress({ city: 'Perth', state: ' ' })).toBe('Perth');
		expect(markerAddress(null)).toBe('Address not available');
		expect(headerAddress(address)).toBe('1 George St, Sydney, NSW, 2000');
	});
});
