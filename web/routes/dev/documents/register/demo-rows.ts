/** A document-register-like row for the table demo and its benchmarks. */
export interface DemoRow {
	id: string;
	name: string;
	discipline: string;
	status: string;
	company: string;
	size: number;
	amount: string;
	dateModified: string;
}

const DISCIPLINES = [
	'Architectural',
	'Structural',
	'Civil',
	'Mechanical',
	'Electrical',
	'Hydraulic',
	'Fire',
	'Landscape'
];
const STATUSES = ['Draft', 'For Review', 'Approved', 'Superseded'];
const COMPANIES = ['Smith, Jones & Co', 'Harbour Build', 'Northline "Civil"', '=Formula Pty', 'Kestrel Design'];

/** The same rows for the same count: a small linear congruential generator drives the values. */
export function demoRows(count: number): DemoRow[] {
	let seed = 42;
	const next = () => (seed = (seed * 1_103_515_245 + 12_345) % 2_147_483_648) / 2_147_483_648;
	const pick = <T>(list: T[]) => list[Math.floor(next() * list.length)]!;
	const start = Date.UTC(2024, 0, 1);
	return Array.from({ length: count }, (_, index) => ({
		id: `doc-${index + 1}`,
		name: `${pick(['Level', 'Plan', 'Section', 'Detail', 'Schedule'])} ${index + 1}${index % 7 === 0 ? ', rev A' : ''}`,
		discipline: pick(DISCIPLINES),
		status: pick(STATUSES),
		company: pick(COMPANIES),
		size: Math.floor(next() * 50 * 1024 * 1024),
		amount: (Math.floor(next() * 10_000_000) / 100).toFixed(2),
		dateModified: new Date(start + Math.floor(next() * 365) * 86_400_000).toISOString()
	}));
}
