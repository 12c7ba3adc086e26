/// <reference types="vite/client" />

interface ImportMetaEnv {
	/** The service origin the desktop and mobile builds talk to. */
	readonly QUENBY_SERVICE_URL?: string;
	/** The service's public web address for shared links, when it is not the service origin. */
	readonly QUENBY_PUBLIC_URL?: string;
	/** The product site (legal, trust and help pages). */
	readonly QUENBY_SITE_URL?: string;
	/** Where "Report a Bug" writes to. */
	readonly QUENBY_SUPPORT_EMAIL?: string;
}

interface ImportMeta {
	readonly env: ImportMetaEnv;
}
