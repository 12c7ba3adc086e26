/** Day button classes shared by the single and range calendars (32px targets). */
export const dayClass =
	'hover:bg-accent hover:text-accent-foreground focus-visible:ring-ring data-selected:bg-primary data-selected:text-primary-foreground data-today:not-data-selected:bg-accent data-today:not-data-selected:text-accent-foreground data-outside-month:text-muted-foreground data-disabled:text-muted-foreground data-unavailable:text-muted-foreground inline-flex size-8 items-center justify-center rounded-md text-sm font-normal whitespace-nowrap outline-none focus-visible:ring-2 data-disabled:pointer-events-none data-disabled:opacity-50 data-outside-month:pointer-events-none data-unavailable:line-through';
export const navButtonClass =
	'hover:bg-accent focus-visible:ring-ring inline-flex size-8 items-center justify-center rounded-md outline-none focus-visible:ring-2 disabled:opacity-50';
export const headCellClass = 'text-muted-foreground w-8 rounded-md text-[0.8rem] font-normal';
