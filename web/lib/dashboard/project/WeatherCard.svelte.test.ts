import { render, screen } from '@testing-library/svelte';
import userEvent from '@testing-library/user-event';
import { describe, expect, it } from 'vitest';
import type { WeatherState } from '../weather';
import WeatherCard from './WeatherCard.svelte';

describe('weather card', () => {
	it.each<[string, WeatherState, string, string]>([
		[
			'without an address',
			{ kind: 'no-address', message: 'No address configured' },
			'No address configured',
			'This project does not have a physical address set.'
		],
		[
			'without a forecast',
			{ kind: 'unavailable' },
			'Unable to load weather data',
			'The project address is incomplete or invalid.'
		]
	])('tells %s on the card and why in the forecast dialog', async (_name, forecast, onCard, inDialog) => {
		const user = userEvent.setup();
		render(WeatherCard, { forecast });
		expect(screen.getByText(onCard)).toBeTruthy();
		await user.click(screen.getByRole('button', { name: 'Open weather forecast' }));
		const dialog = await screen.findByRole('dialog', { name: 'Weather Forecast' });
		expect(dialog.textContent).toContain('Weather forecast unavailable');
		expect(dialog.textContent).toContain(inDialog);
	});
});
