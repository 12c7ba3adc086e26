export interface Currency {
	code: string;
	label: string;
	symbol: string;
}

/** The currencies a contract, budget or package may be kept in, in the order they are offered. */
export const CURRENCIES: readonly Currency[] = [
	{ code: 'AUD', label: 'AUD - Australian Dollar', symbol: '$' },
	{ code: 'USD', label: 'USD - US Dollar', symbol: '$' },
	{ code: 'EUR', label: 'EUR - Euro', symbol: '€' },
	{ code: 'GBP', label: 'GBP - British Pound', symbol: '£' },
	{ code: 'JPY', label: 'JPY - Japanese Yen', symbol: '¥' },
	{ code: 'INR', label: 'INR - Indian Rupee', symbol: '₹' },
	{ code: 'KRW', label: 'KRW - Korean Won', symbol: '₩' },
	{ code: 'RUB', label: 'RUB - Russian Ruble', symbol: '₽' },
	{ code: 'THB', label: 'THB - Thai Baht', symbol: '฿' },
	{ code: 'VND', label: 'VND - Vietnamese Dong', symbol: '₫' },
	{ code: 'TRY', label: 'TRY - Turkish Lira', symbol: '₺' },
	{ code: 'CAD', label: 'CAD - Canadian Dollar', symbol: '$' },
	{ code: 'NZD', label: 'NZD - New Zealand Dollar', symbol: '$' },
	{ code: 'SGD', label: 'SGD - Singapore Dollar', symbol: '$' }
];

export const DEFAULT_CURRENCY = 'AUD';

const byCode = new Map(CURRENCIES.map((currency) => [currency.code, currency]));

export function isKnownCurrency(code: string | null | undefined): boolean {
	return code != null && byCode.has(code);
}

export function currencySymbol(code: string | null | undefined): string {
	return (code != null && byCode.get(code)?.symbol) || '$';
}
