/** A drawing number as drawings cite each other: "A-101", "S.205.1", "AR12". */
const PATTERN = /\b[A-Z]{1,3}[-.]?\d{2,4}(?:\.\d{1,2})?\b/g;

export interface NumberMatch {
	number: string;
	index: number;
}

export function drawingNumbers(text: string): NumberMatch[] {
	return [...text.matchAll(PATTERN)].map((match) => ({ number: match[0], index: match.index }));
}

/** The numbers in the texts not yet asked about, once each. */
export function unknownNumbers(texts: readonly string[], known: ReadonlyMap<string, unknown>): string[] {
	const wanted = new Set<string>();
	for (const text of texts) for (const { number } of drawingNumbers(text)) if (!known.has(number)) wanted.add(number);
	return [...wanted];
}
