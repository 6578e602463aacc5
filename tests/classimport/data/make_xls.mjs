// Writes trieda.xls, the binary (BIFF8) workbook the import tests read, as a school system's
// export to "Excel 97-2003" looks: a first sheet with the pupils of two classes, the class
// written as 7.A and VII.B, a number and a date column, and a second sheet of another year.
// Made once with SheetJS and committed; to make it again:
//   npm install --prefix /tmp/sheetjs xlsx@0.18.5
//   NODE_PATH=/tmp/sheetjs/node_modules node tests/classimport/data/make_xls.mjs
import { createRequire } from 'module';
import { fileURLToPath } from 'url';
import path from 'path';
const require = createRequire(import.meta.url);
const XLSX = require('xlsx');

const here = path.dirname(fileURLToPath(import.meta.url));
const pupils = XLSX.utils.aoa_to_sheet([
    ['Zoznam žiakov 2025/2026'],
    ['P. č.', 'Priezvisko', 'Meno', 'Trieda', 'Dátum narodenia'],
    [1, 'Čierna', 'Ľubica', '7.A', new Date(Date.UTC(2012, 8, 1))],
    [2, 'Šťastný', 'Ďurko', '7.A', new Date(Date.UTC(2012, 1, 29))],
    [3, 'Horváthová-Kišš', 'Žofia', 'VII.B', new Date(Date.UTC(2011, 11, 31))],
    // More pupils, as a real class has: FreeXL reads a workbook stream of 4 KB and more, as
    // the office suites write it, but not the short stream of a tiny file.
    ...Array.from({ length: 40 }, (_, i) => [4 + i, `Priezvisko${i + 1}`, `Meno${i + 1}`, i % 2 ? '7.A' : 'VII.B',
                                           new Date(Date.UTC(2012, i % 12, 1 + i))]),
], { cellDates: true, dateNF: 'yyyy-mm-dd' });
const other = XLSX.utils.aoa_to_sheet([
    ['Priezvisko', 'Meno', 'Ročník'],
    ['Malý', 'Oto', 8],
]);
const book = XLSX.utils.book_new();
XLSX.utils.book_append_sheet(book, pupils, 'Žiaci');
XLSX.utils.book_append_sheet(book, other, 'Ôsmaci');
XLSX.writeFile(book, path.join(here, 'trieda.xls'), { bookType: 'biff8' });
