/** Shared class lists of the table's controls, until the component kit provides them. */
export const buttonClass =
	'inline-flex h-8 items-center gap-1.5 rounded-md border border-zinc-300 bg-white px-3 text-sm hover:bg-zinc-100 disabled:opacity-50 dark:border-zinc-700 dark:bg-zinc-900 dark:hover:bg-zinc-800';
export const iconButtonClass =
	'inline-flex size-8 items-center justify-center rounded-md border border-zinc-300 bg-white hover:bg-zinc-100 disabled:opacity-50 dark:border-zinc-700 dark:bg-zinc-900 dark:hover:bg-zinc-800';
export const inputClass =
	'h-8 rounded-md border border-zinc-300 bg-white px-2 text-sm outline-none focus:border-brand dark:border-zinc-700 dark:bg-zinc-900';
export const popoverClass =
	'z-50 min-w-48 rounded-md border border-zinc-200 bg-white p-1 text-sm shadow-lg dark:border-zinc-700 dark:bg-zinc-900';
export const itemClass =
	'flex cursor-default items-center gap-2 rounded px-2 py-1.5 outline-none data-[highlighted]:bg-zinc-100 dark:data-[highlighted]:bg-zinc-800';
