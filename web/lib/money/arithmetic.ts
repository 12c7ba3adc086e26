import Decimal from 'decimal.js';

/**
 * All money arithmetic goes through here, in exact decimal. One rounding rule everywhere:
 * half away from zero (ROUND_HALF_UP in decimal.js terms), to cents unless told otherwise.
 */
const Money = Decimal.clone({ precision: 40, rounding: Decimal.ROUND_HALF_UP });

export type Amount = InstanceType<typeof Money>;
export type MoneyInput = Amount | string | number | null | undefined;

export class InvalidAmountError extends Error {
	constructor(readonly input: unknown) {
		super(`Not a valid amount: ${String(input)}`);
		this.name = 'InvalidAmountError';
	}
}

const AMOUNT_TEXT = /^-?(\d+\.?\d*|\.\d+)$/;

/** Parses typed text ("1,234.50", " -12 ", "$99") into an amount; null when it is not one. Empty is null. */
export function parseAmount(text: string | null | undefined): Amount | null {
	const cleaned = String(text ?? '')
		.trim()
		.replace(/[\s,$€£¥₹₩₽฿₫₺]/g, '');
	if (!AMOUNT_TEXT.test(cleaned)) return null;
	return new Money(cleaned);
}

/** An amount from a stored value; empty counts as zero, anything unreadable throws. */
export function amount(value: MoneyInput): Amount {
	if (value instanceof Money) return value;
	if (value === null || value === undefined || value === '') return new Money(0);
	if (typeof value === 'number') {
		if (!Number.isFinite(value)) throw new InvalidAmountError(value);
		// Through its shortest text form, so 0.1 is exactly one tenth.
		return new Money(String(value));
	}
	const parsed = parseAmount(value);
	if (parsed === null) throw new InvalidAmountError(value);
	return parsed;
}

export const add = (a: MoneyInput, b: MoneyInput): Amount => amount(a).plus(amount(b));
export const subtract = (a: MoneyInput, b: MoneyInput): Amount => amount(a).minus(amount(b));
export const multiply = (a: MoneyInput, b: MoneyInput): Amount => amount(a).times(amount(b));

/** Division by zero gives zero: a share of nothing is nothing. */
export function divide(a: MoneyInput, b: MoneyInput): Amount {
	const divisor = amount(b);
	return divisor.isZero() ? new Money(0) : amount(a).dividedBy(divisor);
}

export function sum(values: Iterable<MoneyInput>): Amount {
	let total = new Money(0);
	for (const value of values) total = total.plus(amount(value));
	return total;
}

/** `percent` of `value`, e.g. 5 % retention of a claim. */
export const percentOf = (value: MoneyInput, percent: MoneyInput): Amount =>
	amount(value).times(amount(percent)).dividedBy(100);

export const round = (value: MoneyInput, places = 2): Amount =>
	amount(value).toDecimalPlaces(places, Money.ROUND_HALF_UP);

export const compare = (a: MoneyInput, b: MoneyInput): -1 | 0 | 1 => amount(a).comparedTo(amount(b)) as -1 | 0 | 1;
export const equals = (a: MoneyInput, b: MoneyInput): boolean => compare(a, b) === 0;
export const isZero = (value: MoneyInput): boolean => amount(value).isZero();
export const isNegative = (value: MoneyInput): boolean => amount(value).isNegative() && !amount(value).isZero();

export function min(a: MoneyInput, b: MoneyInput): Amount {
	return compare(a, b) <= 0 ? amount(a) : amount(b);
}

export function max(a: MoneyInput, b: MoneyInput): Amount {
	return compare(a, b) >= 0 ? amount(a) : amount(b);
}

/** Fixed-point text for storage and for the display formatter, rounded by the one rule. */
export const toMoneyString = (value: MoneyInput, places = 2): string => round(value, places).toFixed(places);
