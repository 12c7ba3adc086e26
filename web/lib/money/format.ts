import { DEFAULT_CURRENCY, currencySymbol, isKnownCurrency } from './currencies';

export type AmountInput = string | number | null | undefined | { toString(): string };

/** Keeps the digits, the decimal point and a leading minus sign: "-$1,234.50" → "-1234.50". */
export function cleanAmount(amount: AmountInput): string {
	const text = String(amount ?? '').trim();
	const negative = text.startsWith('-');
	const digits = text.replace(/[^0-9.]/g, '');
	return digits === '' ? '' : (negative ? '-' : '') + digits;
}

const WELL_FORMED = /^-?(\d+\.?\d*|\.\d+)$/;

const formatters = new Map<string, Intl.NumberFormat>();

/** Making a formatter costs far more than using one, and a register formats an amount on every row. */
function formatterFor(code: string, decimals: number): Intl.NumberFormat {
	const key = `${code} ${decimals}`;
	let formatter = formatters.get(key);
	if (!formatter) {
		formatter = new Intl.NumberFormat('en-AU', {
			style: 'currency',
			currency: code,
			minimumFractionDigits: decimals,
			maximumFractionDigits: decimals
		});
		formatters.set(key, formatter);
	}
	return formatter;
}

function format(amount: AmountInput, currency: string | null | undefined, decimals: number): string {
	const cleaned = cleanAmount(amount);
	if (cleaned === '') return '';
	const code = isKnownCurrency(currency) ? (currency as string) : DEFAULT_CURRENCY;
	try {
		if (!WELL_FORMED.test(cleaned)) throw new RangeError(`Not an amount: ${cleaned}`);
		// A decimal string keeps every digit; a Number would round large amounts.
		return formatterFor(code, decimals).format(cleaned as `${number}`);
	} catch {
		return `${currencySymbol(code)} ${cleaned}`;
	}
}

/** An amount with exactly two decimals, e.g. "$1,234.50". */
export function formatMoney(amount: AmountInput, currency?: string | null): string {
	return format(amount, currency, 2);
}

/** Whole units, for registers and summary columns, e.g. "$1,235". */
export function formatMoneyWhole(amount: AmountInput, currency?: string | null): string {
	return format(amount, currency, 0);
}
