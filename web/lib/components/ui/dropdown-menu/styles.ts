/** Classes shared by the dropdown and context menus, so both look and behave alike. */
export const menuContentClass =
	'bg-popover text-popover-foreground z-50 max-h-(--bits-dropdown-menu-content-available-height) min-w-[8rem] overflow-x-hidden overflow-y-auto rounded-md border p-1 shadow-md outline-none';
export const menuItemClass =
	"data-highlighted:bg-accent data-highlighted:text-accent-foreground data-[variant=destructive]:text-destructive dark:data-[variant=destructive]:text-red-400 data-[variant=destructive]:data-highlighted:bg-destructive/10 relative flex min-h-8 cursor-default items-center gap-2 rounded-sm px-2 py-1.5 text-sm outline-none select-none data-disabled:pointer-events-none data-disabled:opacity-50 data-inset:pl-8 [&_svg]:pointer-events-none [&_svg]:shrink-0 [&_svg:not([class*='size-'])]:size-4 [&_svg:not([class*='text-'])]:text-muted-foreground";
export const menuIndicatorItemClass =
	"data-highlighted:bg-accent data-highlighted:text-accent-foreground relative flex min-h-8 cursor-default items-center gap-2 rounded-sm py-1.5 pr-2 pl-8 text-sm outline-none select-none data-disabled:pointer-events-none data-disabled:opacity-50 [&_svg]:pointer-events-none [&_svg]:shrink-0 [&_svg:not([class*='size-'])]:size-4";
export const menuLabelClass = 'px-2 py-1.5 text-sm font-semibold data-inset:pl-8';
export const menuSeparatorClass = 'bg-border -mx-1 my-1 h-px';
export const menuShortcutClass = 'text-muted-foreground ml-auto text-xs tracking-widest';
export const menuSubTriggerClass =
	"data-highlighted:bg-accent data-highlighted:text-accent-foreground data-[state=open]:bg-accent data-[state=open]:text-accent-foreground flex min-h-8 cursor-default items-center gap-2 rounded-sm px-2 py-1.5 text-sm outline-none select-none data-inset:pl-8 [&_svg]:pointer-events-none [&_svg]:shrink-0 [&_svg:not([class*='size-'])]:size-4";
export const menuSubContentClass =
	'bg-popover text-popover-foreground z-50 min-w-[8rem] overflow-hidden rounded-md border p-1 shadow-lg';
