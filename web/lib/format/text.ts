/** Characters as people count them in a form: Unicode code points, so "é", "東" and "🏗" are one each. */
export function characterCount(text: string): number {
	return Array.from(text).length;
}
