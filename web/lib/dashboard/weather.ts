import { DAY_MS, dateOnlyDay } from '$lib/format/calendar';
import type { WeatherAnswer, WeatherDay } from '$lib/api/dashboard';

export type WeatherIcon = 'sun' | 'rain' | 'cloud' | 'cloud-sun' | 'storm';

const ICONS: Record<string, WeatherIcon> = {
	sunny: 'sun',
	rainy: 'rain',
	cloudy: 'cloud',
	'partly-cloudy': 'cloud-sun',
	stormy: 'storm'
};

export function weatherIcon(condition: string): WeatherIcon {
	return ICONS[condition] ?? 'cloud';
}

/** "partly-cloudy" reads "partly cloudy". */
export function conditionText(condition: string): string {
	return condition.replaceAll('-', ' ');
}

export function temperatureText(celsius: number | null | undefined): string {
	return typeof celsius === 'number' && Number.isFinite(celsius) ? `${Math.round(celsius)}°C` : '';
}

/** A forecast date names a calendar day wherever the user is; timestamps give their UTC day. */
function dayDate(date: string): Date | null {
	const day = dateOnlyDay(date);
	if (day !== null) return new Date(day * DAY_MS);
	const instant = Date.parse(date);
	return Number.isNaN(instant) ? null : new Date(instant);
}

export function shortWeekday(date: string): string {
	const day = dayDate(date);
	return day ? new Intl.DateTimeFormat('en-US', { weekday: 'short', timeZone: 'UTC' }).format(day) : '';
}

export function dayAndMonth(date: string): string {
	const day = dayDate(date);
	return day ? new Intl.DateTimeFormat('en-AU', { day: 'numeric', month: 'short', timeZone: 'UTC' }).format(day) : '';
}

export type WeatherState =
	{ kind: 'forecast'; days: WeatherDay[] } | { kind: 'no-address'; message: string } | { kind: 'unavailable' };

/** What the card shows for the weather operation's answer (null when the load failed). */
export function weatherState(answer: WeatherAnswer | null): WeatherState {
	if (!answer) return { kind: 'unavailable' };
	if (answer.hasAddress === false)
		return { kind: 'no-address', message: answer.message?.trim() || 'No address configured' };
	const days = Array.isArray(answer.weather) ? answer.weather : [];
	return days.length > 0 ? { kind: 'forecast', days } : { kind: 'unavailable' };
}

/** The card's three days. */
export function cardDays(state: WeatherState): WeatherDay[] {
	return state.kind === 'forecast' ? state.days.slice(0, 3) : [];
}
