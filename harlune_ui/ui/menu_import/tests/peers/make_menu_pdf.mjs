// Writes a PDF menu for the tests: node make_menu_pdf.mjs <out.pdf> <pages>
// Odd pages carry a text layer of a few dishes; even pages are only drawn boxes (no text), as a scanned page.
import { writeFileSync } from 'node:fs';
import { PDFDocument, StandardFonts, rgb } from 'pdf-lib';

const [out, pagesArg] = process.argv.slice(2);
const pages = Number(pagesArg || 20);
const doc = await PDFDocument.create();
const font = await doc.embedFont(StandardFonts.Helvetica);
for (let n = 1; n <= pages; n++) {
  const page = doc.addPage([420, 595]);
  if (n % 2 === 1) {
    const lines = [`MENU PAGE ${n}`, `Garlic bread ${n} - 4.50`, `Margherita pizza ${n} - 9.00`,
      `Tiramisu of the house ${n} - 5.25`];
    lines.forEach((line, i) => page.drawText(line, { x: 40, y: 540 - i * 24, size: 14, font }));
  } else {
    page.drawRectangle({ x: 40, y: 300, width: 200, height: 120, color: rgb(0.8, 0.2, 0.2) });
    page.drawText(`p${n}`, { x: 40, y: 40, size: 10, font });
  }
}
writeFileSync(out, await doc.save());
