import { Collapsible as CollapsiblePrimitive } from 'bits-ui';

const Root = CollapsiblePrimitive.Root;
const Trigger = CollapsiblePrimitive.Trigger;
const Content = CollapsiblePrimitive.Content;

export { Content, Root, Trigger };
