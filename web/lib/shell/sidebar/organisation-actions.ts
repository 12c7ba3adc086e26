/**
 * Dialogs that live with other screens (the organisation directory's add-person dialog, the
 * create- and join-organisation dialogs) register how to open them here, so the sidebar and the
 * switcher can call them without depending on those screens.
 */
export type ShellDialog = 'add-person' | 'create-organisation' | 'join-organisation';

/** The organisation directory's address query (`?add=person`) that opens its add-person dialog on arrival. */
export const ADD_PERSON_QUERY = { name: 'add', value: 'person' } as const;

const openers = new Map<ShellDialog, () => void>();

export function registerShellDialog(dialog: ShellDialog, open: () => void): () => void {
	openers.set(dialog, open);
	return () => {
		if (openers.get(dialog) === open) openers.delete(dialog);
	};
}

/** Opens the dialog; false when no screen has registered it. */
export function openShellDialog(dialog: ShellDialog): boolean {
	const open = openers.get(dialog);
	if (!open) return false;
	open();
	return true;
}
