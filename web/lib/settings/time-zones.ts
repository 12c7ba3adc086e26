/** The fixed time-zone lists of the settings pages. Offsets are standard (non-daylight) time, for display only. */

export interface CityZone {
	city: string;
	value: string;
	offset: string;
	group: string;
}

/** The preferences picker: keyed by city, since several cities share one zone. */
export const CITY_ZONES: readonly CityZone[] = [
	{ city: 'Honolulu', value: 'Pacific/Honolulu', offset: 'GMT-10', group: 'Americas' },
	{ city: 'Anchorage', value: 'America/Anchorage', offset: 'GMT-9', group: 'Americas' },
	{ city: 'Los Angeles', value: 'America/Los_Angeles', offset: 'GMT-8', group: 'Americas' },
	{ city: 'Vancouver', value: 'America/Vancouver', offset: 'GMT-8', group: 'Americas' },
	{ city: 'Phoenix', value: 'America/Phoenix', offset: 'GMT-7', group: 'Americas' },
	{ city: 'Denver', value: 'America/Denver', offset: 'GMT-7', group: 'Americas' },
	{ city: 'Chicago', value: 'America/Chicago', offset: 'GMT-6', group: 'Americas' },
	{ city: 'Mexico City', value: 'America/Mexico_City', offset: 'GMT-6', group: 'Americas' },
	{ city: 'New York', value: 'America/New_York', offset: 'GMT-5', group: 'Americas' },
	{ city: 'Toronto', value: 'America/Toronto', offset: 'GMT-5', group: 'Americas' },
	{ city: 'Bogota', value: 'America/Bogota', offset: 'GMT-5', group: 'Americas' },
	{ city: 'Lima', value: 'America/Lima', offset: 'GMT-5', group: 'Americas' },
	{ city: 'Santiago', value: 'America/Santiago', offset: 'GMT-4', group: 'Americas' },
	{ city: 'Caracas', value: 'America/Caracas', offset: 'GMT-4', group: 'Americas' },
	{ city: 'Halifax', value: 'America/Halifax', offset: 'GMT-4', group: 'Americas' },
	{ city: 'Sao Paulo', value: 'America/Sao_Paulo', offset: 'GMT-3', group: 'Americas' },
	{ city: 'Buenos Aires', value: 'America/Argentina/Buenos_Aires', offset: 'GMT-3', group: 'Americas' },
	{ city: 'London', value: 'Europe/London', offset: 'GMT+0', group: 'Europe' },
	{ city: 'Dublin', value: 'Europe/Dublin', offset: 'GMT+0', group: 'Europe' },
	{ city: 'Lisbon', value: 'Europe/Lisbon', offset: 'GMT+0', group: 'Europe' },
	{ city: 'Paris', value: 'Europe/Paris', offset: 'GMT+1', group: 'Europe' },
	{ city: 'Berlin', value: 'Europe/Berlin', offset: 'GMT+1', group: 'Europe' },
	{ city: 'Amsterdam', value: 'Europe/Amsterdam', offset: 'GMT+1', group: 'Europe' },
	{ city: 'Rome', value: 'Europe/Rome', offset: 'GMT+1', group: 'Europe' },
	{ city: 'Madrid', value: 'Europe/Madrid', offset: 'GMT+1', group: 'Europe' },
	{ city: 'Zurich', value: 'Europe/Zurich', offset: 'GMT+1', group: 'Europe' },
	{ city: 'Stockholm', value: 'Europe/Stockholm', offset: 'GMT+1', group: 'Europe' },
	{ city: 'Vienna', value: 'Europe/Vienna', offset: 'GMT+1', group: 'Europe' },
	{ city: 'Warsaw', value: 'Europe/Warsaw', offset: 'GMT+1', group: 'Europe' },
	{ city: 'Prague', value: 'Europe/Prague', offset: 'GMT+1', group: 'Europe' },
	{ city: 'Athens', value: 'Europe/Athens', offset: 'GMT+2', group: 'Europe' },
	{ city: 'Helsinki', value: 'Europe/Helsinki', offset: 'GMT+2', group: 'Europe' },
	{ city: 'Istanbul', value: 'Europe/Istanbul', offset: 'GMT+3', group: 'Europe' },
	{ city: 'Moscow', value: 'Europe/Moscow', offset: 'GMT+3', group: 'Europe' },
	{ city: 'Lagos', value: 'Africa/Lagos', offset: 'GMT+1', group: 'Africa & Middle East' },
	{ city: 'Cairo', value: 'Africa/Cairo', offset: 'GMT+2', group: 'Africa & Middle East' },
	{ city: 'Johannesburg', value: 'Africa/Johannesburg', offset: 'GMT+2', group: 'Africa & Middle East' },
	{ city: 'Tel Aviv', value: 'Asia/Tel_Aviv', offset: 'GMT+2', group: 'Africa & Middle East' },
	{ city: 'Nairobi', value: 'Africa/Nairobi', offset: 'GMT+3', group: 'Africa & Middle East' },
	{ city: 'Riyadh', value: 'Asia/Riyadh', offset: 'GMT+3', group: 'Africa & Middle East' },
	{ city: 'Dubai', value: 'Asia/Dubai', offset: 'GMT+4', group: 'Africa & Middle East' },
	{ city: 'Karachi', value: 'Asia/Karachi', offset: 'GMT+5', group: 'Asia' },
	{ city: 'Mumbai', value: 'Asia/Kolkata', offset: 'GMT+5:30', group: 'Asia' },
	{ city: 'Kolkata', value: 'Asia/Kolkata', offset: 'GMT+5:30', group: 'Asia' },
	{ city: 'Dhaka', value: 'Asia/Dhaka', offset: 'GMT+6', group: 'Asia' },
	{ city: 'Bangkok', value: 'Asia/Bangkok', offset: 'GMT+7', group: 'Asia' },
	{ city: 'Jakarta', value: 'Asia/Jakarta', offset: 'GMT+7', group: 'Asia' },
	{ city: 'Ho Chi Minh', value: 'Asia/Ho_Chi_Minh', offset: 'GMT+7', group: 'Asia' },
	{ city: 'Singapore', value: 'Asia/Singapore', offset: 'GMT+8', group: 'Asia' },
	{ city: 'Kuala Lumpur', value: 'Asia/Kuala_Lumpur', offset: 'GMT+8', group: 'Asia' },
	{ city: 'Hong Kong', value: 'Asia/Hong_Kong', offset: 'GMT+8', group: 'Asia' },
	{ city: 'Shanghai', value: 'Asia/Shanghai', offset: 'GMT+8', group: 'Asia' },
	{ city: 'Beijing', value: 'Asia/Shanghai', offset: 'GMT+8', group: 'Asia' },
	{ city: 'Taipei', value: 'Asia/Taipei', offset: 'GMT+8', group: 'Asia' },
	{ city: 'Manila', value: 'Asia/Manila', offset: 'GMT+8', group: 'Asia' },
	{ city: 'Seoul', value: 'Asia/Seoul', offset: 'GMT+9', group: 'Asia' },
	{ city: 'Tokyo', value: 'Asia/Tokyo', offset: 'GMT+9', group: 'Asia' },
	{ city: 'Perth', value: 'Australia/Perth', offset: 'GMT+8', group: 'Australia & Pacific' },
	{ city: 'Darwin', value: 'Australia/Darwin', offset: 'GMT+9:30', group: 'Australia & Pacific' },
	{ city: 'Adelaide', value: 'Australia/Adelaide', offset: 'GMT+9:30', group: 'Australia & Pacific' },
	{ city: 'Brisbane', value: 'Australia/Brisbane', offset: 'GMT+10', group: 'Australia & Pacific' },
	{ city: 'Sydney', value: 'Australia/Sydney', offset: 'GMT+10', group: 'Australia & Pacific' },
	{ city: 'Melbourne', value: 'Australia/Melbourne', offset: 'GMT+10', group: 'Australia & Pacific' },
	{ city: 'Hobart', value: 'Australia/Hobart', offset: 'GMT+10', group: 'Australia & Pacific' },
	{ city: 'Auckland', value: 'Pacific/Auckland', offset: 'GMT+12', group: 'Australia & Pacific' },
	{ city: 'Fiji', value: 'Pacific/Fiji', offset: 'GMT+12', group: 'Australia & Pacific' },
	{ city: 'UTC', value: 'UTC', offset: 'GMT+0', group: 'UTC' }
];

export interface ProjectZone {
	value: string;
	label: string;
	offset: string;
}

/** The project address picker, ordered by offset. */
export const PROJECT_ZONES: readonly ProjectZone[] = [
	{ value: 'Pacific/Honolulu', label: 'Hawaii Time (US)', offset: '-10:00' },
	{ value: 'America/Anchorage', label: 'Alaska Time (US)', offset: '-09:00' },
	{ value: 'America/Los_Angeles', label: 'Pacific Time (US & Canada)', offset: '-08:00' },
	{ value: 'America/Denver', label: 'Mountain Time (US & Canada)', offset: '-07:00' },
	{ value: 'America/Phoenix', label: 'Arizona Time (US)', offset: '-07:00' },
	{ value: 'America/Chicago', label: 'Central Time (US & Canada)', offset: '-06:00' },
	{ value: 'America/Mexico_City', label: 'Mexico City Time', offset: '-06:00' },
	{ value: 'America/New_York', label: 'Eastern Time (US & Canada)', offset: '-05:00' },
	{ value: 'America/Bogota', label: 'Colombia Time (Bogota)', offset: '-05:00' },
	{ value: 'America/Halifax', label: 'Atlantic Time (Canada)', offset: '-04:00' },
	{ value: 'America/Santiago', label: 'Chile Time (Santiago)', offset: '-04:00' },
	{ value: 'America/Sao_Paulo', label: 'Brasilia Time (Sao Paulo)', offset: '-03:00' },
	{ value: 'America/Argentina/Buenos_Aires', label: 'Argentina Time (Buenos Aires)', offset: '-03:00' },
	{ value: 'Atlantic/Azores', label: 'Azores Time', offset: '-01:00' },
	{ value: 'UTC', label: 'UTC (Coordinated Universal Time)', offset: '+00:00' },
	{ value: 'Europe/London', label: 'Greenwich Mean Time (London)', offset: '+00:00' },
	{ value: 'Europe/Paris', label: 'Central European Time (Paris)', offset: '+01:00' },
	{ value: 'Europe/Berlin', label: 'Central European Time (Berlin)', offset: '+01:00' },
	{ value: 'Africa/Lagos', label: 'West Africa Time (Lagos)', offset: '+01:00' },
	{ value: 'Europe/Athens', label: 'Eastern European Time (Athens)', offset: '+02:00' },
	{ value: 'Africa/Cairo', label: 'Eastern European Time (Cairo)', offset: '+02:00' },
	{ value: 'Africa/Johannesburg', label: 'South Africa Time (Johannesburg)', offset: '+02:00' },
	{ value: 'Europe/Moscow', label: 'Moscow Time', offset: '+03:00' },
	{ value: 'Asia/Riyadh', label: 'Arabia Time (Riyadh)', offset: '+03:00' },
	{ value: 'Africa/Nairobi', label: 'East Africa Time (Nairobi)', offset: '+03:00' },
	{ value: 'Asia/Dubai', label: 'Gulf Time (Dubai)', offset: '+04:00' },
	{ value: 'Asia/Karachi', label: 'Pakistan Time (Karachi)', offset: '+05:00' },
	{ value: 'Asia/Kolkata', label: 'India Standard Time (Delhi)', offset: '+05:30' },
	{ value: 'Asia/Dhaka', label: 'Bangladesh Time (Dhaka)', offset: '+06:00' },
	{ value: 'Asia/Bangkok', label: 'Indochina Time (Bangkok)', offset: '+07:00' },
	{ value: 'Asia/Jakarta', label: 'Western Indonesia Time (Jakarta)', offset: '+07:00' },
	{ value: 'Asia/Singapore', label: 'Singapore Time', offset: '+08:00' },
	{ value: 'Asia/Hong_Kong', label: 'Hong Kong Time', offset: '+08:00' },
	{ value: 'Asia/Shanghai', label: 'China Standard Time (Beijing)', offset: '+08:00' },
	{ value: 'Australia/Perth', label: 'Australian Western Time (Perth)', offset: '+08:00' },
	{ value: 'Asia/Tokyo', label: 'Japan Time (Tokyo)', offset: '+09:00' },
	{ value: 'Asia/Seoul', label: 'Korea Time (Seoul)', offset: '+09:00' },
	{ value: 'Australia/Adelaide', label: 'Australian Central Time (Adelaide)', offset: '+09:30' },
	{ value: 'Australia/Darwin', label: 'Australian Central Time (Darwin)', offset: '+09:30' },
	{ value: 'Australia/Sydney', label: 'Australian Eastern Time (Sydney)', offset: '+10:00' },
	{ value: 'Australia/Melbourne', label: 'Australian Eastern Time (Melbourne)', offset: '+10:00' },
	{ value: 'Australia/Brisbane', label: 'Australian Eastern Time (Brisbane)', offset: '+10:00' },
	{ value: 'Pacific/Auckland', label: 'New Zealand Standard Time (Auckland)', offset: '+12:00' },
	{ value: 'Pacific/Fiji', label: 'Fiji Time', offset: '+12:00' }
];

/** "{city} ({offset})". */
export function cityZoneLabel(zone: CityZone): string {
	return `${zone.city} (${zone.offset})`;
}

/** The groups in the order of their first city. */
export function groupedCityZones(zones: readonly CityZone[] = CITY_ZONES): { group: string; zones: CityZone[] }[] {
	const groups: { group: string; zones: CityZone[] }[] = [];
	for (const zone of zones) {
		const last = groups.find((entry) => entry.group === zone.group);
		if (last) last.zones.push(zone);
		else groups.push({ group: zone.group, zones: [zone] });
	}
	return groups;
}

/** The city a stored zone shows as: the first one with that value; none for a zone off the list. */
export function cityForZone(
	value: string | null | undefined,
	zones: readonly CityZone[] = CITY_ZONES
): CityZone | null {
	return zones.find((zone) => zone.value === value) ?? null;
}
