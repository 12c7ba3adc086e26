import type { CardId, CardPlacement } from '$lib/api/dashboard';

export const CARD_TITLES: Record<CardId, string> = {
	team: 'Team',
	'open-items': 'Open Items',
	recent: 'Recent Activity',
	message: 'Message',
	weather: 'Weather',
	program: 'Program'
};

const DEFAULT_ORDER: readonly CardId[] = ['team', 'open-items', 'recent', 'message', 'weather', 'program'];

export function defaultLayout(): CardPlacement[] {
	return DEFAULT_ORDER.map((cardId, order) => ({ cardId, visible: true, order }));
}

function renumber(cards: readonly CardPlacement[]): CardPlacement[] {
	return cards.map((card, order) => ({ ...card, order }));
}

/**
 * The saved layout in order: unknown and repeated cards are dropped and cards the saved
 * layout does not know yet are added at the end, shown.
 */
export function normaliseLayout(saved: readonly CardPlacement[] | null | undefined): CardPlacement[] {
	if (!saved || saved.length === 0) return defaultLayout();
	const seen = new Set<CardId>();
	const known = [...saved]
		.filter((card) => Object.hasOwn(CARD_TITLES, card.cardId))
		.sort((a, b) => (Number(a.order) || 0) - (Number(b.order) || 0))
		.filter((card) => !seen.has(card.cardId) && seen.add(card.cardId))
		.map((card) => ({ cardId: card.cardId, visible: card.visible !== false, order: 0 }));
	const missing = DEFAULT_ORDER.filter((cardId) => !seen.has(cardId)).map((cardId) => ({
		cardId,
		visible: true,
		order: 0
	}));
	return renumber([...known, ...missing]);
}

/** Swaps a card with its neighbour; at either end nothing changes. */
export function moveCard(layout: readonly CardPlacement[], cardId: CardId, direction: 'up' | 'down'): CardPlacement[] {
	const cards = [...layout];
	const index = cards.findIndex((card) => card.cardId === cardId);
	const target = direction === 'up' ? index - 1 : index + 1;
	if (index < 0 || target < 0 || target >= cards.length) return renumber(cards);
	[cards[index], cards[target]] = [cards[target] as CardPlacement, cards[index] as CardPlacement];
	return renumber(cards);
}

export function toggleCard(layout: readonly CardPlacement[], cardId: CardId): CardPlacement[] {
	return layout.map((card) => (card.cardId === cardId ? { ...card, visible: !card.visible } : { ...card }));
}

export function showAllCards(layout: readonly CardPlacement[]): CardPlacement[] {
	return layout.map((card) => ({ ...card, visible: true }));
}

export function visibleCards(layout: readonly CardPlacement[]): CardId[] {
	return layout.filter((card) => card.visible).map((card) => card.cardId);
}
