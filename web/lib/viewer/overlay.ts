/** Compare overlays: each further PDF is a tinted layer multiplied over the base drawing. */
export const BASE_TINT = '#FF0000';

const LAYER_COLOURS = ['#0000FF', '#00FF00', '#FFFF00', '#FF00FF', '#00FFFF', '#FF8800', '#8800FF'] as const;

export const COLOUR_CHOICES: readonly { name: string; value: string }[] = [
	{ name: 'Red', value: '#FF0000' },
	{ name: 'Blue', value: '#0000FF' },
	{ name: 'Green', value: '#00FF00' },
	{ name: 'Yellow', value: '#FFFF00' },
	{ name: 'Magenta', value: '#FF00FF' },
	{ name: 'Cyan', value: '#00FFFF' },
	{ name: 'Orange', value: '#FF8800' },
	{ name: 'Purple', value: '#8800FF' }
];

/** The colour a new layer takes, by how many layers (besides the base) there are already. */
export const layerColour = (otherLayers: number): string => LAYER_COLOURS[otherLayers % LAYER_COLOURS.length]!;

export const canOverlay = (pageCount: number | null): boolean => pageCount === 1;

export const isColour = (value: string): boolean => /^#[0-9a-fA-F]{6}$/.test(value);
