/// <reference types="vite/client" />

interface ImportMetaEnv {
	/** The service origin the desktop and mobile builds talk to. */
	readonly QUENBY_SERVICE_URL?: string;
	/** The product site (legal, trust and help pages). */
	readonly QUENBY_SITE_URL?: string;
}

interface ImportMeta {
	readonly env: ImportMetaEnv;
}
