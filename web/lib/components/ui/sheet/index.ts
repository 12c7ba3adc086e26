import { Dialog as SheetPrimitive } from 'bits-ui';
import Description from '../dialog/dialog-description.svelte';
import Title from '../dialog/dialog-title.svelte';
import Content from './sheet-content.svelte';

const Root = SheetPrimitive.Root;
const Trigger = SheetPrimitive.Trigger;
const Close = SheetPrimitive.Close;

export { Close, Content, Description, Root, Title, Trigger };
