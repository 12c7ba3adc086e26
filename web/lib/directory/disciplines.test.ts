import { describe, expect, it } from 'vitest';
import { DISCIPLINES, disciplineLabel } from './disciplines';

describe('discipline list', () => {
	it('has 63 entries with unique values, in group order', () => {
		expect(DISCIPLINES).toHaveLength(63);
		expect(new Set(DISCIPLINES.map((discipline) => discipline.value)).size).toBe(63);
		expect(DISCIPLINES[0]).toEqual({ value: 'architect', label: 'Architect', group: 'Architecture & Design' });
		expect(DISCIPLINES.at(-1)).toEqual({ value: 'other', label: 'Other', group: 'Other' });
	});

	it.each([
		['structural_engineer', 'Structural Engineer'],
		['lift_contractor', 'Lift/Elevator Contractor'],
		['hvac_technician', 'HVAC Technician'],
		['bca_consultant', 'BCA Consultant'],
		['space_architect', 'space_architect'],
		['', '']
	])('%j is shown as %j', (value, label) => {
		expect(disciplineLabel(value)).toBe(label);
	});
});
