/** Dates and sizes as the document screens show them. */
const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];

function parsed(value: string): Date | null {
	const day = /^(\d{4})-(\d{2})-(\d{2})$/.exec(value);
	const date = day ? new Date(Number(day[1]), Number(day[2]) - 1, Number(day[3])) : new Date(value);
	return Number.isNaN(date.getTime()) ? null : date;
}

/** "05 Mar 2026": the revision history's dates. */
export function formatDayMonthYear(value: string): string {
	const date = parsed(value);
	if (!date) return value;
	return `${String(date.getDate()).padStart(2, '0')} ${MONTHS[date.getMonth()]} ${date.getFullYear()}`;
}

const fullFormat = new Intl.DateTimeFormat('en-US', { dateStyle: 'full', timeStyle: 'long' });
const cardFormat = new Intl.DateTimeFormat('en-US', {
	month: 'short',
	day: 'numeric',
	hour: 'numeric',
	minute: '2-digit',
	hour12: true
});
const mailFormat = new Intl.DateTimeFormat('en-GB', {
	day: '2-digit',
	month: '2-digit',
	year: 'numeric',
	hour: '2-digit',
	minute: '2-digit',
	hour12: false
});

const using = (format: Intl.DateTimeFormat) => (value: string | null | undefined) => {
	const date = value ? parsed(value) : null;
	return date ? format.format(date) : '';
};

/** The full date and time shown when hovering a date. */
export const formatFullDateTime = using(fullFormat);
/** A revision card's date: "Mar 5, 2:30 PM". */
export const formatCardDate = using(cardFormat);
/** A mail reference's "Date & Time": "05/03/2026, 14:30". */
export const formatMailDate = using(mailFormat);

/** "{size} MB" in MiB with two decimals, as the new-revision dialog shows a chosen file. */
export function formatMegabytes(bytes: number): string {
	return (bytes / (1024 * 1024)).toFixed(2);
}
