export interface Quote {
	text: string;
	author: string;
	/** Picture name under "/avatars/", shown as "/avatars/{avatar}.jpg". */
	avatar: string;
	wikipedia?: string;
}

const wiki = (page: string) => `https://en.wikipedia.org/wiki/${page}`;

/** Public-domain quotations on building, design and work, one per day. */
export const QUOTES: readonly Quote[] = [
	{
		text: 'Well building hath three conditions: commodity, firmness, and delight.',
		author: 'Henry Wotton',
		avatar: 'henry-wotton',
		wikipedia: wiki('Henry_Wotton')
	},
	{
		text: 'Form ever follows function.',
		author: 'Louis Sullivan',
		avatar: 'louis-sullivan',
		wikipedia: wiki('Louis_Sullivan')
	},
	{
		text: 'Have nothing in your houses that you do not know to be useful, or believe to be beautiful.',
		author: 'William Morris',
		avatar: 'william-morris',
		wikipedia: wiki('William_Morris')
	},
	{
		text: 'When we build, let us think that we build for ever.',
		author: 'John Ruskin',
		avatar: 'john-ruskin',
		wikipedia: wiki('John_Ruskin')
	},
	{
		text: "Make no little plans. They have no magic to stir men's blood.",
		author: 'Daniel Burnham',
		avatar: 'daniel-burnham',
		wikipedia: wiki('Daniel_Burnham')
	},
	{
		text: 'Well done is better than well said.',
		author: 'Benjamin Franklin',
		avatar: 'benjamin-franklin',
		wikipedia: wiki('Benjamin_Franklin')
	},
	{
		text: 'Genius is one per cent inspiration and ninety-nine per cent perspiration.',
		author: 'Thomas Edison',
		avatar: 'thomas-edison',
		wikipedia: wiki('Thomas_Edison')
	},
	{
		text: 'If I have seen further it is by standing on the shoulders of giants.',
		author: 'Isaac Newton',
		avatar: 'isaac-newton',
		wikipedia: wiki('Isaac_Newton')
	},
	{
		text: 'The heights by great men reached and kept were not attained by sudden flight, but they, while their companions slept, were toiling upward in the night.',
		author: 'Henry Wadsworth Longfellow',
		avatar: 'henry-wadsworth-longfellow',
		wikipedia: wiki('Henry_Wadsworth_Longfellow')
	},
	{
		text: 'While we are postponing, life speeds by.',
		author: 'Seneca',
		avatar: 'seneca',
		wikipedia: wiki('Seneca_the_Younger')
	},
	{
		text: 'The mechanic, who wishes to do his work well, must first sharpen his tools.',
		author: 'Confucius',
		avatar: 'confucius',
		wikipedia: wiki('Confucius')
	},
	{
		text: 'The reward of a thing well done is to have done it.',
		author: 'Ralph Waldo Emerson',
		avatar: 'ralph-waldo-emerson',
		wikipedia: wiki('Ralph_Waldo_Emerson')
	},
	{
		text: 'Blessed is he who has found his work; let him ask no other blessedness.',
		author: 'Thomas Carlyle',
		avatar: 'thomas-carlyle',
		wikipedia: wiki('Thomas_Carlyle')
	},
	{
		text: 'The architect should be equipped with knowledge of many branches of study and varied kinds of learning.',
		author: 'Vitruvius',
		avatar: 'vitruvius',
		wikipedia: wiki('Vitruvius')
	},
	{
		text: 'Beauty is a harmony of all the parts, fitted together with such proportion and connection, that nothing could be added, diminished or altered, but for the worse.',
		author: 'Leon Battista Alberti',
		avatar: 'leon-battista-alberti',
		wikipedia: wiki('Leon_Battista_Alberti')
	},
	{
		text: 'There should be no features about a building which are not necessary for convenience, construction, or propriety.',
		author: 'Augustus Pugin',
		avatar: 'augustus-pugin',
		wikipedia: wiki('Augustus_Pugin')
	},
	{
		text: 'In the morning when thou risest unwillingly, let this thought be present: I am rising to the work of a human being.',
		author: 'Marcus Aurelius',
		avatar: 'marcus-aurelius',
		wikipedia: wiki('Marcus_Aurelius')
	},
	{
		text: 'Architecture is my delight, and putting up and pulling down, one of my favorite amusements.',
		author: 'Thomas Jefferson',
		avatar: 'thomas-jefferson',
		wikipedia: wiki('Thomas_Jefferson')
	},
	{
		text: 'Nothing ever comes to one, that is worth having, except as a result of hard work.',
		author: 'Booker T. Washington',
		avatar: 'booker-t-washington',
		wikipedia: wiki('Booker_T._Washington')
	},
	{
		text: 'Far and away the best prize that life offers is the chance to work hard at work worth doing.',
		author: 'Theodore Roosevelt',
		avatar: 'theodore-roosevelt',
		wikipedia: wiki('Theodore_Roosevelt')
	},
	{
		text: 'Great things are not done by impulse, but by a series of small things brought together.',
		author: 'Vincent van Gogh',
		avatar: 'vincent-van-gogh',
		wikipedia: wiki('Vincent_van_Gogh')
	},
	{
		text: 'Iron rusts from disuse; stagnant water loses its purity; even so does inaction sap the vigour of the mind.',
		author: 'Leonardo da Vinci',
		avatar: 'leonardo-da-vinci',
		wikipedia: wiki('Leonardo_da_Vinci')
	},
	{
		text: 'The beginning is the most important part of the work.',
		author: 'Plato',
		avatar: 'plato',
		wikipedia: wiki('Plato')
	},
	{
		text: 'Give me a place to stand, and I shall move the earth.',
		author: 'Archimedes',
		avatar: 'archimedes',
		wikipedia: wiki('Archimedes')
	},
	{
		text: 'If you have built castles in the air, your work need not be lost; that is where they should be. Now put the foundations under them.',
		author: 'Henry David Thoreau',
		avatar: 'henry-david-thoreau',
		wikipedia: wiki('Henry_David_Thoreau')
	},
	{
		text: 'Construction should be decorated. Decoration should never be purposely constructed.',
		author: 'Owen Jones',
		avatar: 'owen-jones',
		wikipedia: wiki('Owen_Jones_(architect)')
	},
	{
		text: 'One machine can do the work of fifty ordinary men. No machine can do the work of one extraordinary man.',
		author: 'Elbert Hubbard',
		avatar: 'elbert-hubbard',
		wikipedia: wiki('Elbert_Hubbard')
	},
	{
		text: 'Nothing that is not practical can be beautiful.',
		author: 'Otto Wagner',
		avatar: 'otto-wagner',
		wikipedia: wiki('Otto_Wagner')
	},
	{
		text: 'The evolution of culture is synonymous with the removal of ornament from objects of everyday use.',
		author: 'Adolf Loos',
		avatar: 'adolf-loos',
		wikipedia: wiki('Adolf_Loos')
	}
];

const DAY_MS = 86_400_000;

/** One quote per UTC day: the day number since the epoch, modulo the table's length. */
export function quoteIndex(epochMs: number, count = QUOTES.length): number {
	const day = Math.floor(epochMs / DAY_MS);
	return ((day % count) + count) % count;
}

export function quoteOfTheDay(epochMs = Date.now()): Quote {
	return QUOTES[quoteIndex(epochMs)]!;
}

export function avatarPath(quote: Quote): string {
	return `/avatars/${quote.avatar}.jpg`;
}
