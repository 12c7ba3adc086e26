/**
 * The revision proposed for a new revision of a document, from its current one:
 * - digits only: the number plus one, keeping its width (09 → 10, 009 → 010);
 * - capital letters only: counted like spreadsheet columns (Z → AA, AZ → BA, ZZ → AAA);
 * - digits then capital letters: the letters go up with carry (2B → 2C, 2AZ → 2BA) and, when
 *   every letter is Z, the number goes up and the letters restart (2Z → 3A, 2ZZ → 3A);
 * - anything else: "A" is appended (P1 → P1A, "" → A).
 */
export function nextRevision(current: string): string {
	const revision = current.trim();
	if (/^\d+$/.test(revision)) return increaseDigits(revision);
	if (/^[A-Z]+$/.test(revision)) return increaseLetters(revision);
	const mixed = /^(\d+)([A-Z]+)$/.exec(revision);
	if (mixed) {
		const [, digits, letters] = mixed as unknown as [string, string, string];
		return /^Z+$/.test(letters) ? `${increaseDigits(digits)}A` : digits + increaseLetters(letters);
	}
	return `${revision}A`;
}

function increaseDigits(digits: string): string {
	return (BigInt(digits) + 1n).toString().padStart(digits.length, '0');
}

/** The letters as a spreadsheet column, one further: the last letter goes up and carries. */
function increaseLetters(letters: string): string {
	const chars = letters.split('');
	for (let index = chars.length - 1; index >= 0; index--) {
		if (chars[index] !== 'Z') {
			chars[index] = String.fromCharCode(chars[index]!.charCodeAt(0) + 1);
			return chars.join('');
		}
		chars[index] = 'A';
	}
	return `A${chars.join('')}`;
}
