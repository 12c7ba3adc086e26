export type ComboboxOption = {
	value: string;
	label: string;
	/** Options with a group are listed under that heading, groups in order of first appearance. */
	group?: string;
	/** Extra words the filter matches besides the label. */
	keywords?: string[];
	disabled?: boolean;
};

export type OptionGroup = { heading: string | undefined; options: ComboboxOption[] };

export function groupOptions(options: readonly ComboboxOption[]): OptionGroup[] {
	const groups: OptionGroup[] = [];
	for (const option of options) {
		let group = groups.find((candidate) => candidate.heading === option.group);
		if (!group) {
			group = { heading: option.group, options: [] };
			groups.push(group);
		}
		group.options.push(option);
	}
	return groups;
}
