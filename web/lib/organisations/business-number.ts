/** Spaces, dashes and dots are only typing aids: "12 345-678.901" is stored and searched as "12345678901". */
export function normaliseBusinessNumber(value: string | null | undefined): string {
	return (value ?? '').replace(/[\s.\-\u2010-\u2015\u2212]/g, '');
}
