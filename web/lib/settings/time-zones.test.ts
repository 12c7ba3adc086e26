import { describe, expect, it } from 'vitest';
import { cityForZone, cityZoneLabel, CITY_ZONES, groupedCityZones, PROJECT_ZONES } from './time-zones';

describe('preference time zones', () => {
	it('lists the cities in their groups, in the order of first appearance', () => {
		expect(groupedCityZones().map((entry) => entry.group)).toEqual([
			'Americas',
			'Europe',
			'Africa & Middle East',
			'Asia',
			'Australia & Pacific',
			'UTC'
		]);
		expect(new Set(CITY_ZONES.map((zone) => zone.city)).size).toBe(CITY_ZONES.length);
	});

	it.each([
		['Asia/Kolkata', 'Mumbai', 'Mumbai (GMT+5:30)'],
		['Asia/Shanghai', 'Shanghai', 'Shanghai (GMT+8)'],
		['America/Argentina/Buenos_Aires', 'Buenos Aires', 'Buenos Aires (GMT-3)'],
		['Pacific/Honolulu', 'Honolulu', 'Honolulu (GMT-10)'],
		['UTC', 'UTC', 'UTC (GMT+0)']
	])('a stored %s shows its first city %s as "%s"', (value, city, label) => {
		const zone = cityForZone(value);
		expect(zone?.city).toBe(city);
		expect(zone && cityZoneLabel(zone)).toBe(label);
	});

	it('shows no city for a zone off the list (a device zone from sign-in)', () => {
		expect(cityForZone('America/Boise')).toBeNull();
		expect(cityForZone(null)).toBeNull();
	});
});

describe('project time zones', () => {
	const minutes = (offset: string) => {
		const [, sign, hours, mins] = /^([+-])(\d{2}):(\d{2})$/.exec(offset) ?? [];
		return (sign === '-' ? -1 : 1) * (Number(hours) * 60 + Number(mins));
	};

	it('holds 44 zones from Honolulu to Fiji, ordered by their standard offset', () => {
		expect(PROJECT_ZONES).toHaveLength(44);
		expect(PROJECT_ZONES[0]).toEqual({ value: 'Pacific/Honolulu', label: 'Hawaii Time (US)', offset: '-10:00' });
		expect(PROJECT_ZONES.at(-1)).toEqual({ value: 'Pacific/Fiji', label: 'Fiji Time', offset: '+12:00' });
		const offsets = PROJECT_ZONES.map((zone) => minutes(zone.offset));
		expect(offsets).toEqual([...offsets].sort((a, b) => a - b));
	});

	it.each([
		['UTC', '+00:00'],
		['Asia/Kolkata', '+05:30'],
		['Australia/Perth', '+08:00'],
		['Australia/Adelaide', '+09:30'],
		['Australia/Darwin', '+09:30'],
		['Australia/Sydney', '+10:00'],
		['Australia/Melbourne', '+10:00'],
		['Australia/Brisbane', '+10:00'],
		['Pacific/Auckland', '+12:00']
	])('%s is at %s', (value, offset) => {
		expect(PROJECT_ZONES.find((zone) => zone.value === value)?.offset).toBe(offset);
	});
});
