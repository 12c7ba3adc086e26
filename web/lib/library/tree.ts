/** The library's folder tree: building it, the ancestors to expand, targets for moves and copies. */

export interface TreeFolder {
	id: string;
	name: string;
	path: string;
	parentId: string | null;
}

export interface TreeNode extends TreeFolder {
	children: TreeNode[];
}

/** Nodes from parent ids; siblings by name in locale order; orphans go to the top. */
export function buildTree(folders: TreeFolder[]): TreeNode[] {
	const nodes = new Map(folders.map((folder) => [folder.id, { ...folder, children: [] as TreeNode[] }]));
	const roots: TreeNode[] = [];
	for (const node of nodes.values()) {
		const parent = node.parentId ? nodes.get(node.parentId) : undefined;
		(parent ? parent.children : roots).push(node);
	}
	const order = (list: TreeNode[]) => {
		list.sort((a, b) => a.name.localeCompare(b.name));
		list.forEach((node) => order(node.children));
	};
	order(roots);
	return roots;
}

/** The folders whose paths are prefixes of the folder's own: its ancestors, top first. */
export function ancestorIds(folderId: string, folders: TreeFolder[]): string[] {
	const folder = folders.find((entry) => entry.id === folderId);
	if (!folder) return [];
	const parts = folder.path.split('/');
	const prefixes = parts.slice(0, -1).map((_, index) => parts.slice(0, index + 1).join('/'));
	return prefixes
		.map((prefix) => folders.find((entry) => entry.path === prefix)?.id)
		.filter((id): id is string => Boolean(id));
}

/** Whether `candidate` is `folderId` itself or lies below it. */
export function isWithin(candidate: string, folderId: string, folders: TreeFolder[]): boolean {
	const parents = new Map(folders.map((folder) => [folder.id, folder.parentId]));
	let current: string | null | undefined = candidate;
	for (let depth = 0; current && depth < 1024; depth++) {
		if (current === folderId) return true;
		current = parents.get(current);
	}
	return false;
}

/** A folder may not go into itself or below itself: those targets are left out. */
export function allowedTargets(targets: TreeFolder[], moving: string[], folders: TreeFolder[]): TreeFolder[] {
	return targets.filter((target) => !moving.some((id) => isWithin(target.id, id, folders)));
}

export const treeStateKey = (organisationId: string) => `quenby_orgDocs_treeState_${organisationId}`;

export function loadExpanded(organisationId: string): string[] {
	try {
		const stored = JSON.parse(localStorage.getItem(treeStateKey(organisationId)) ?? '{}');
		return Array.isArray(stored?.expandedFolderIds)
			? stored.expandedFolderIds.filter((id: unknown) => typeof id === 'string')
			: [];
	} catch {
		return [];
	}
}

export function saveExpanded(organisationId: string, ids: string[]): void {
	try {
		localStorage.setItem(treeStateKey(organisationId), JSON.stringify({ expandedFolderIds: ids }));
	} catch {
		// A full or blocked storage only costs the remembered tree.
	}
}
