import { describe, expect, it } from 'vitest';
import {
	cardDays,
	conditionText,
	dayAndMonth,
	shortWeekday,
	temperatureText,
	weatherIcon,
	weatherState
} from './weather';

const day = (date: string) => ({
	date,
	condition: 'partly-cloudy',
	temperature: 21.6,
	high: 25,
	low: 14,
	humidity: 60,
	windSpeed: 12
});

describe('weather card', () => {
	it.each([
		['sunny', 'sun', 'sunny'],
		['partly-cloudy', 'cloud-sun', 'partly cloudy'],
		['stormy', 'storm', 'stormy'],
		['hail', 'cloud', 'hail']
	])('%s shows the %s icon and reads %j', (condition, icon, text) => {
		expect(weatherIcon(condition)).toBe(icon);
		expect(conditionText(condition)).toBe(text);
	});

	it('formats temperatures and forecast days as calendar days', () => {
		expect(temperatureText(21.6)).toBe('22°C');
		expect(temperatureText(-0.4)).toBe('0°C');
		expect(temperatureText(undefined)).toBe('');
		expect(shortWeekday('2026-12-16')).toBe('Wed');
		expect(dayAndMonth('2026-12-16')).toBe('16 Dec');
		expect(shortWeekday('soon')).toBe('');
	});

	it.each([
		[null, 'unavailable', 0],
		[{ hasAddress: false }, 'no-address', 0],
		[{ hasAddress: true, weather: [] }, 'unavailable', 0],
		[{ hasAddress: true, weather: ['2026-12-16', '2026-12-17', '2026-12-18', '2026-12-19'].map(day) }, 'forecast', 3]
	])('answer %j is %s with %d card days', (answer, kind, shown) => {
		const state = weatherState(answer);
		expect(state.kind).toBe(kind);
		expect(cardDays(state)).toHaveLength(shown);
	});

	it('uses the service message when there is no address', () => {
		expect(weatherState({ hasAddress: false, message: 'Project has no city' })).toEqual({
			kind: 'no-address',
			message: 'Project has no city'
		});
		expect(weatherState({ hasAddress: false, message: ' ' })).toEqual({
			kind: 'no-address',
			message: 'No address configured'
		});
	});
});
