import { jsPDF } from 'jspdf';
import { autoTable, type CellHookData, type Table } from 'jspdf-autotable';

// Rows laid out between two pauses; small enough that no pause is far from the next.
const ROWS_PER_SLICE = 100;

const pause = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

/**
 * The rows as a grid table. Laid out a slice at a time with a pause between slices so the page
 * stays responsive. Each slice ends on a full page: the partly filled last page of a slice is
 * dropped and its rows start the next slice on a fresh page, with the header and the column
 * widths of the first slice.
 */
export async function buildPdf(head: string[], rows: string[][]): Promise<Blob> {
	const doc = new jsPDF();
	const columnStyles: Record<number, { cellWidth: number }> = {};
	let start = 0;
	let firstSlice = true;
	do {
		const slice = rows.slice(start, start + ROWS_PER_SLICE);
		const last = start + slice.length >= rows.length;
		const pageOfRow: number[] = [];
		const startPage = doc.getNumberOfPages();
		autoTable(doc, {
			head: [head],
			body: slice,
			theme: 'grid',
			startY: 25,
			margin: { top: 25 },
			rowPageBreak: 'avoid',
			styles: { fontSize: 10, cellPadding: 3 },
			headStyles: { fillColor: [51, 51, 51], textColor: [255, 255, 255], fontStyle: 'bold' },
			columnStyles: firstSlice ? {} : columnStyles,
			didDrawCell: (data: CellHookData) => {
				if (data.section === 'body') pageOfRow[data.row.index] = doc.getNumberOfPages();
			}
		});
		if (firstSlice) {
			(doc as jsPDF & { lastAutoTable: Table }).lastAutoTable.columns.forEach(
				(column, index) => (columnStyles[index] = { cellWidth: column.width })
			);
			firstSlice = false;
		}
		const endPage = doc.getNumberOfPages();
		let drawn = slice.length;
		if (!last && endPage > startPage) {
			const firstOnEndPage = pageOfRow.indexOf(endPage);
			if (firstOnEndPage > 0) {
				drawn = firstOnEndPage;
				doc.deletePage(endPage);
			}
		}
		start += drawn;
		if (start < rows.length) {
			doc.addPage();
			await pause();
		}
	} while (start < rows.length);
	return doc.output('blob');
}
