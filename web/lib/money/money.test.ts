import { describe, expect, it } from 'vitest';
import {
	add,
	amount,
	compare,
	divide,
	InvalidAmountError,
	parseAmount,
	percentOf,
	round,
	sum,
	toMoneyString
} from './arithmetic';
import { CURRENCIES, currencySymbol } from './currencies';
import { cleanAmount, formatMoney, formatMoneyWhole } from './format';

describe('formatMoney', () => {
	it.each([
		['1234.5', 'AUD', '$1,234.50'],
		['1,234.5', 'AUD', '$1,234.50'],
		['-1234.5', 'AUD', '-$1,234.50'],
		[-12, 'AUD', '-$12.00'],
		['$ 99', 'USD', 'USD\u00a099.00'],
		['10', 'EUR', 'EUR\u00a010.00'],
		['10', 'XYZ', '$10.00'],
		['10', undefined, '$10.00'],
		['', 'AUD', ''],
		[null, 'AUD', ''],
		['abc', 'GBP', ''],
		['12345678901234567.89', 'AUD', '$12,345,678,901,234,567.89']
	])('%s %s → %s', (value, code, expected) => {
		expect(formatMoney(value, code)).toBe(expected);
	});

	it('falls back to the symbol and the cleaned digits when the amount cannot be formatted', () => {
		expect(formatMoney('1.2.3', 'GBP')).toBe('£ 1.2.3');
	});

	it('shows whole units for registers, rounding half away from zero', () => {
		expect(formatMoneyWhole('1234.5', 'AUD')).toBe('$1,235');
		expect(formatMoneyWhole('-1234.5', 'AUD')).toBe('-$1,235');
	});

	it('keeps only a leading minus sign', () => {
		expect(cleanAmount('12-3')).toBe('123');
		expect(cleanAmount(' -4')).toBe('-4');
	});

	it('lists the fourteen currencies in order with their symbols', () => {
		expect(CURRENCIES.map((c) => c.code).join()).toBe('AUD,USD,EUR,GBP,JPY,INR,KRW,RUB,THB,VND,TRY,CAD,NZD,SGD');
		expect(currencySymbol('KRW')).toBe('₩');
		expect(currencySymbol('CHF')).toBe('$');
	});
});

describe('money arithmetic', () => {
	it('is exact where binary floating point is not', () => {
		expect(add(0.1, 0.2).toString()).toBe('0.3');
		expect(sum(['0.10', '0.20', 0.3]).toFixed(2)).toBe('0.60');
		expect(compare(add('0.1', '0.2'), '0.3')).toBe(0);
	});

	it.each([
		['2.345', '2.35'],
		['-2.345', '-2.35'],
		['2.344', '2.34'],
		['1.005', '1.01']
	])('rounds %s half away from zero to %s', (value, expected) => {
		expect(toMoneyString(value)).toBe(expected);
	});

	it('computes retention and shares', () => {
		expect(round(percentOf('123456.78', '5')).toFixed(2)).toBe('6172.84');
		expect(divide('100', '0').toString()).toBe('0');
		expect(divide('100', '3').toDecimalPlaces(4).toString()).toBe('33.3333');
	});

	it('parses typed text and refuses what is not an amount', () => {
		expect(parseAmount('1,234.50')?.toString()).toBe('1234.5');
		expect(parseAmount('-$12')?.toString()).toBe('-12');
		expect(parseAmount('12a')).toBeNull();
		expect(parseAmount('')).toBeNull();
		expect(amount('').toString()).toBe('0');
		expect(() => amount('ten')).toThrow(InvalidAmountError);
		expect(() => amount(Number.NaN)).toThrow(InvalidAmountError);
	});
});
