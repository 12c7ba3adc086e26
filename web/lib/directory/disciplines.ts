/** The fixed discipline list a company can name as its main area of work. */

export interface Discipline {
	value: string;
	label: string;
	group: string;
}

const GROUPS: readonly [string, readonly string[]][] = [
	['Architecture & Design', ['Architect', 'Interior Designer', 'Landscape Architect', 'Urban Planner']],
	[
		'Engineering',
		[
			'Structural Engineer',
			'Civil Engineer',
			'Geotechnical Engineer',
			'Mechanical Engineer',
			'Electrical Engineer',
			'Hydraulic Engineer',
			'Fire Engineer',
			'Facade Engineer',
			'Acoustic Engineer',
			'Traffic Engineer',
			'Environmental Engineer'
		]
	],
	[
		'Construction & Management',
		['Construction Manager', 'Project Manager', 'Principal Contractor', 'Head Contractor', 'Subcontractor']
	],
	['Cost & Commercial', ['Quantity Surveyor', 'Cost Consultant', 'Estimator']],
	[
		'Specialist Consultants',
		[
			'Building Surveyor',
			'Land Surveyor',
			'Heritage Consultant',
			'Sustainability Consultant',
			'BCA Consultant',
			'Access Consultant'
		]
	],
	['Client & Development', ['Developer', 'Owner', 'Client Representative']],
	[
		'Trades',
		[
			'Plumber',
			'Electrician',
			'Carpenter',
			'Concretor',
			'Roofer',
			'Tiler',
			'Painter',
			'Plasterer',
			'Glazier',
			'Bricklayer',
			'Steel Fixer',
			'Formworker',
			'Scaffolder',
			'Crane Operator',
			'Demolition Contractor',
			'Excavation Contractor',
			'Flooring Contractor',
			'Waterproofer',
			'Renderer',
			'Cabinet Maker',
			'Joiner',
			'Locksmith',
			'HVAC Technician',
			'Fire Protection Contractor',
			'Security Systems Contractor',
			'Lift/Elevator Contractor',
			'Pool Builder',
			'Landscaper',
			'Fencer',
			'Paver'
		]
	],
	['Other', ['Other']]
];

export function disciplineValue(label: string): string {
	if (label === 'Lift/Elevator Contractor') return 'lift_contractor';
	return label.toLowerCase().replace(/[^a-z0-9]+/g, '_');
}

export const DISCIPLINES: readonly Discipline[] = GROUPS.flatMap(([group, labels]) =>
	labels.map((label) => ({ value: disciplineValue(label), label, group }))
);

/** The label for a stored value; a value not in the list is shown as it is. */
export function disciplineLabel(value: string | null | undefined): string {
	if (!value) return '';
	return DISCIPLINES.find((discipline) => discipline.value === value)?.label ?? value;
}
