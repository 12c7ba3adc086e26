/** The product site's pages linked from the sign-in screens; set when the front end is built. */
const site = (import.meta.env.QUENBY_SITE_URL ?? 'https://quenby.example').replace(/\/+$/, '');

export const SiteLinks = {
	terms: `${site}/legal/terms`,
	privacy: `${site}/legal/privacy`,
	trust: `${site}/trust`,
	help: `${site}/help`
} as const;
