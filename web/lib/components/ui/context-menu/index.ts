import { ContextMenu as ContextMenuPrimitive } from 'bits-ui';
import Shortcut from '../dropdown-menu/dropdown-menu-shortcut.svelte';
import Content from './context-menu-content.svelte';
import Item from './context-menu-item.svelte';
import Label from './context-menu-label.svelte';
import Separator from './context-menu-separator.svelte';
import SubContent from './context-menu-sub-content.svelte';
import SubTrigger from './context-menu-sub-trigger.svelte';

const Root = ContextMenuPrimitive.Root;
const Trigger = ContextMenuPrimitive.Trigger;
const Group = ContextMenuPrimitive.Group;
const Sub = ContextMenuPrimitive.Sub;

export { Content, Group, Item, Label, Root, Separator, Shortcut, Sub, SubContent, SubTrigger, Trigger };
