import { describe, expect, it } from 'vitest';
import { defaultLayout, moveCard, normaliseLayout, showAllCards, toggleCard, visibleCards } from './layout';
import type { CardPlacement } from '$lib/api/dashboard';

const ids = (layout: CardPlacement[]) => layout.map((card) => card.cardId);
const orders = (layout: CardPlacement[]) => layout.map((card) => card.order);

describe('dashboard layout', () => {
	it('defaults to every card shown in the fixed order', () => {
		expect(defaultLayout()).toEqual([
			{ cardId: 'team', visible: true, order: 0 },
			{ cardId: 'open-items', visible: true, order: 1 },
			{ cardId: 'recent', visible: true, order: 2 },
			{ cardId: 'message', visible: true, order: 3 },
			{ cardId: 'weather', visible: true, order: 4 },
			{ cardId: 'program', visible: true, order: 5 }
		]);
	});

	it.each([
		['team', 'down', ['open-items', 'team', 'recent', 'message', 'weather', 'program']],
		['program', 'up', ['team', 'open-items', 'recent', 'message', 'program', 'weather']],
		['team', 'up', ['team', 'open-items', 'recent', 'message', 'weather', 'program']],
		['program', 'down', ['team', 'open-items', 'recent', 'message', 'weather', 'program']]
	] as const)('moving %s %s swaps with its neighbour and renumbers', (card, direction, expected) => {
		const moved = moveCard(defaultLayout(), card, direction);
		expect(ids(moved)).toEqual(expected);
		expect(orders(moved)).toEqual([0, 1, 2, 3, 4, 5]);
	});

	it('hides, shows all and resets', () => {
		const hidden = toggleCard(toggleCard(defaultLayout(), 'weather'), 'team');
		expect(visibleCards(hidden)).toEqual(['open-items', 'recent', 'message', 'program']);
		expect(visibleCards(showAllCards(hidden))).toHaveLength(6);
		expect(normaliseLayout([])).toEqual(defaultLayout());
	});

	it('reads a saved layout in its order, dropping unknown and repeated cards and adding new ones', () => {
		const saved = [
			{ cardId: 'weather', visible: false, order: 7 },
			{ cardId: 'team', visible: true, order: 2 },
			{ cardId: 'chart', visible: true, order: 0 },
			{ cardId: 'team', visible: false, order: 9 }
		] as unknown as CardPlacement[];
		const layout = normaliseLayout(saved);
		expect(ids(layout)).toEqual(['team', 'weather', 'open-items', 'recent', 'message', 'program']);
		expect(visibleCards(layout)).toEqual(['team', 'open-items', 'recent', 'message', 'program']);
		expect(orders(layout)).toEqual([0, 1, 2, 3, 4, 5]);
	});
});
