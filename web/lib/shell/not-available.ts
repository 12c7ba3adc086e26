/** The tooltip of an entry whose page is not in the app yet; the entry is shown disabled. */
export const NOT_AVAILABLE_YET = 'Not available yet';
