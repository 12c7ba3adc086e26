/** Path pieces with a fixed tab title. */
const TITLES: Record<string, string> = {
	dashboard: 'Dashboard',
	settings: 'Settings',
	profile: 'Profile',
	documents: 'Documents',
	contracts: 'Contracts',
	mail: 'Mail',
	procurement: 'Procurement',
	directory: 'Directory',
	meetings: 'Meetings',
	tasks: 'Tasks',
	reports: 'Reports',
	tools: 'Tools',
	auth: 'Sign In',
	onboarding: 'Onboarding',
	budget: 'Budget',
	workflows: 'Workflows',
	create: 'Create',
	quality: 'Quality & Safety'
};

export const NEW_TAB_TITLE = 'New Tab';

function titleCase(piece: string): string {
	return piece
		.replace(/-/g, ' ')
		.split(' ')
		.map((word) => word.charAt(0).toUpperCase() + word.slice(1))
		.join(' ');
}

/**
 * A tab's title from its address: the last known module piece, else the last short piece
 * (ids are long) in words, else "New Tab".
 */
export function tabTitle(url: string): string {
	const path = url.split(/[?#]/, 1)[0] ?? '';
	const pieces = path.split('/').filter((piece) => piece !== '');
	for (let i = pieces.length - 1; i >= 0; i--) {
		const known = TITLES[pieces[i]!];
		if (known) return known;
	}
	for (let i = pieces.length - 1; i >= 0; i--) {
		if (pieces[i]!.length < 15) return titleCase(pieces[i]!);
	}
	return NEW_TAB_TITLE;
}
