/*
 * Feeds byte arrays and files to the table reader and checks the format it recognises, the cells
 * it returns and the reason it gives when it refuses. Inputs are built in memory from text,
 * through libxlsxwriter or as hand-made ZIP parts; a stored .xls and files made on disk cover
 * reading by path. ImportTable::fromBytes and fromFile return either a table or a fault text, so
 * the tests check the table before they look into it. An optional Choice overrides what the reader
 * would guess.
 */
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include "classimport/importtable.h"
#include "texts/textnumbers.h"
#include "texts/texttable.h"
#include "workbooks.h"

using namespace Qt::StringLiterals;
using ImportTable::Encoding;
using ImportTable::Format;

using Rows = QList<QStringList>;

// The tables of the files school systems export, read by their content: text in both
// encodings and with each separator, spreadsheets of three kinds, an HTML table; and files
// that are none of these, each refused with its reason.
class TestImportTable final : public QObject
{
    Q_OBJECT

private slots:
    void textFiles_data();
    void textFiles();
    void choiceOverridesTheGuess();
    void htmlTable();
    void spreadsheetXml();
    void xlsxWorkbook();
    void xlsxChosenSheet();
    void binaryXls();
    void hostileFiles_data();
    void hostileFiles();
    void manyMerges();
    void faultsNameTheFile_data();
    void faultsNameTheFile();
};

namespace {

// Keeps the cells and leaves out the row numbers, which are checked apart where they matter. Rows
// may differ in length, so a missing cell at the end and an empty one do not compare equal.
Rows cellsOf(const ImportTable::Table &table)
{
    Rows rows;
    for (const ImportTable::Row &row : table.rows)
        rows << row.cells;
    return rows;
}

// Qt's encoding enum has no value for Windows-1250, so the encoder is looked up by name. The
// return type forces the conversion, which encode() puts off until its result is assigned.
QByteArray windows1250(const QString &text)
{
    QStringEncoder encoder("windows-1250");
    return encoder.encode(text);
}

// The byte order is named and the mark asked for with a flag, as the encoder writes none by
// default.
QByteArray utf16(const QString &text)
{
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    return encoder.encode(text);
}

// The expected cells for several inputs. "VII.B" stays as written: the reader returns the text of
// a class and does not turn it into 7.B.
const Rows Pupils{{u"Priezvisko"_s, u"Meno"_s, u"Trieda"_s},
                  {u"Čierna"_s, u"Ľubica"_s, u"7.A"_s},
                  {u"Šťastný"_s, u"Ďurko"_s, u"VII.B"_s}};

} // namespace

void TestImportTable::textFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<char16_t>("separator");
    // A quote of 0 means that the fields are not quoted.
    QTest::addColumn<char16_t>("quote");
    QTest::addColumn<Rows>("rows");

    const QString semicolons = u"Priezvisko;Meno;Trieda\r\nČierna;Ľubica;7.A\r\nŠťastný;Ďurko;VII.B\r\n"_s;
    const QString tabs = u"Priezvisko\tMeno\tTrieda\nČierna\tĽubica\t7.A\nŠťastný\tĎurko\tVII.B\n"_s;
    // The mark sets the encoding apart from plain UTF-8 and must not stick to the first cell, or
    // "Priezvisko" would not match.
    QTest::newRow("UTF-8 with BOM, semicolons") << "\xEF\xBB\xBF" + semicolons.toUtf8() << Encoding::Utf8Bom << u';'
                                                << char16_t(0) << Pupils;
    // Without a mark the bytes themselves must tell. In Windows-1250 Č is the single byte C8,
    // which in UTF-8 has to be followed by a continuation byte; here the letter i follows, so the
    // text is not valid UTF-8.
    QTest::newRow("Windows-1250, semicolons") << windows1250(semicolons) << Encoding::Windows1250 << u';'
                                              << char16_t(0) << Pupils;
    // As older spreadsheets of the Mac save text: CR alone ends a line.
    QTest::newRow("UTF-8, semicolons, CR") << QString(semicolons).replace(u"\r\n"_s, u"\r"_s).toUtf8() << Encoding::Utf8
                                           << u';' << char16_t(0) << Pupils;
    QTest::newRow("UTF-8, tabs, LF") << tabs.toUtf8() << Encoding::Utf8 << u'\t' << char16_t(0) << Pupils;
    QTest::newRow("Windows-1250, tabs") << windows1250(tabs) << Encoding::Windows1250 << u'\t' << char16_t(0) << Pupils;
    // Every ASCII character is two bytes here, one of them zero, so this text must not be taken
    // for binary data.
    QTest::newRow("UTF-16, tabs (Unicode text)") << utf16(tabs) << Encoding::Utf16 << u'\t' << char16_t(0) << Pupils;
    // A comma in a quoted field is no separator; a doubled quote is one quote.
    QTest::newRow("commas and quotes")
        << u"\"Priezvisko, meno\",Trieda,Poznámka\r\n\"Čierna, Ľubica\",7.A,\"povedala \"\"áno\"\"\"\r\n"_s.toUtf8()
        << Encoding::Utf8 << u',' << u'"'
        << Rows{{u"Priezvisko, meno"_s, u"Trieda"_s, u"Poznámka"_s}, {u"Čierna, Ľubica"_s, u"7.A"_s, u"povedala \"áno\""_s}};
    QTest::newRow("Windows-1250, commas, quoted")
        << windows1250(u"\"Priezvisko\",\"Meno\",\"Trieda\"\r\n\"Čierna\",\"Ľubica\",\"7.A\"\r\n\"Šťastný\",\"Ďurko\",\"VII.B\"\r\n"_s)
        << Encoding::Windows1250 << u',' << u'"' << Pupils;
    // An apostrophe counts as the quote when it encloses the fields, and it is removed from the
    // cells.
    QTest::newRow("apostrophes as quotes")
        << u"'Priezvisko';'Meno';'Trieda'\n'Čierna';'Ľubica';'7.A'\n'Šťastný';'Ďurko';'VII.B'\n"_s.toUtf8()
        << Encoding::Utf8 << u';' << u'\'' << Pupils;
    // One name a line: no separator splits anything.
    QTest::newRow("one column") << u"Žiak\nČierna Ľubica\n"_s.toUtf8() << Encoding::Utf8 << u';' << char16_t(0)
                                << Rows{{u"Žiak"_s}, {u"Čierna Ľubica"_s}};
    // Blank lines, a row of empty fields and blanks around fields are no rows and no values.
    QTest::newRow("blank rows and blanks")
        << u"Priezvisko;Meno;Trieda\n\n;;\n  Čierna ; Ľubica ;7.A\n"_s.toUtf8() << Encoding::Utf8 << u';' << char16_t(0)
        << Rows{{u"Priezvisko"_s, u"Meno"_s, u"Trieda"_s}, {u"Čierna"_s, u"Ľubica"_s, u"7.A"_s}};
}

void TestImportTable::textFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Encoding, encoding);
    QFETCH(char16_t, separator);
    QFETCH(char16_t, quote);
    QFETCH(Rows, rows);
    const ImportTable::Read read = ImportTable::fromBytes(bytes);
    // Checked before the table is used, and on failure the test log carries the reader's own
    // reason.
    QVERIFY2(read.table, qPrintable(read.fault));
    QCOMPARE(read.table->format, Format::Text);
    QCOMPARE(read.table->encoding, encoding);
    QCOMPARE(read.table->separator, separator);
    QCOMPARE(read.table->quote, quote);
    QCOMPARE(cellsOf(*read.table), rows);
}

void TestImportTable::choiceOverridesTheGuess()
{
    const QByteArray bytes = windows1250(u"Priezvisko;Meno\r\nČierna;Ľubica\r\n"_s);
    ImportTable::Choice choice;
    // The bytes are Windows-1250, so this choice is wrong on purpose. It must still win over the
    // guess.
    choice.encoding = Encoding::Utf8;
    const ImportTable::Read asUtf8 = ImportTable::fromBytes(bytes, choice);
    QVERIFY(asUtf8.table);
    QCOMPARE(asUtf8.table->encoding, Encoding::Utf8);
    // C8 at the start of "Čierna" is invalid in UTF-8 and becomes the replacement character; the
    // reading itself does not fail.
    QVERIFY(asUtf8.table->rows.at(1).cells.at(0).contains(QChar::ReplacementCharacter));
    // Clearing the encoding hands it back to the guess, so only the separator is forced now. With
    // a comma the semicolons are ordinary characters and each line is one cell.
    choice.encoding.reset();
    choice.separator = u',';
    const ImportTable::Read oneColumn = ImportTable::fromBytes(bytes, choice);
    QCOMPARE(oneColumn.table->separator, u',');
    QCOMPARE(cellsOf(*oneColumn.table), (Rows{{u"Priezvisko;Meno"_s}, {u"Čierna;Ľubica"_s}}));
}

void TestImportTable::htmlTable()
{
    // A page saved as trieda.xls: Windows-1250, a layout table around the list, entities,
    // a class written once for the rows it spans, a header cell over two columns.
    const QString page = uR"(<html xmlns:o="urn:schemas-microsoft-com:office:office">
<head><meta http-equiv=Content-Type content="text/html; charset=windows-1250"><title>Žiaci</title></head>
<body><table><tr><td>Zoznam žiakov</td></tr></table>
<table border=1>
<thead><tr><th colspan=2>Žiak</th><th>Trieda</th></tr></thead>
<tr><td>&Scaron;&#357;astn&yacute;</td><td>Ďurko</td><td rowspan=2>7.A</td></tr>
<tr><td>Čierna<br>
  </td><td>Ľubica&nbsp;Mária</td>
<tr><td>Malý</td><td>Oto</td><td>VII.B
</table></body></html>)"_s;
    // The row of Čierna has no closing tr, and the last row lacks its closing td and tr, as HTML
    // allows. The reader has to end them itself.
    const ImportTable::Read read = ImportTable::fromBytes(windows1250(page));
    QVERIFY2(read.table, qPrintable(read.fault));
    QCOMPARE(read.table->format, Format::Html);
    QCOMPARE(read.table->encoding, Encoding::Windows1250);
    // Each table on the page counts as a sheet. The names count from 1 and the index from 0, so
    // index 1 is "Tabuľka 2".
    QCOMPARE(read.table->sheets, (QStringList{u"Tabuľka 1"_s, u"Tabuľka 2"_s}));
    QCOMPARE(read.table->sheet, 1); // the table with the most rows
    // The header over two columns puts its text in the first and leaves the second empty, which
    // keeps "Trieda" above the classes. 7.A is repeated in the second row it spans.
    // &Scaron;&#357;astn&yacute; gives Šťastný, &nbsp; gives a space, and the line break after
    // Čierna is trimmed away.
    QCOMPARE(cellsOf(*read.table), (Rows{{u"Žiak"_s, QString(), u"Trieda"_s},
                                         {u"Šťastný"_s, u"Ďurko"_s, u"7.A"_s},
                                         {u"Čierna"_s, u"Ľubica Mária"_s, u"7.A"_s},
                                         {u"Malý"_s, u"Oto"_s, u"VII.B"_s}}));
    ImportTable::Choice first;
    // A choice replaces the rule of the most rows, so the layout table with its single cell is
    // read.
    first.sheet = 0;
    QCOMPARE(cellsOf(*ImportTable::fromBytes(windows1250(page), first).table), (Rows{{u"Zoznam žiakov"_s}}));
}

void TestImportTable::spreadsheetXml()
{
    // What "XML tabuľka 2003" writes: two sheets, numbers, a date, a class merged down.
    const QString xml = uR"(<?xml version="1.0" encoding="UTF-8"?>
<?mso-application progid="Excel.Sheet"?>
<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet" xmlns:ss="urn:schemas-microsoft-com:office:spreadsheet">
 <Worksheet ss:Name="Prázdny"><Table></Table></Worksheet>
 <Worksheet ss:Name="Žiaci"><Table>
  <Row><Cell><Data ss:Type="String">Priezvisko</Data></Cell><Cell><Data ss:Type="String">Meno</Data></Cell>
   <Cell><Data ss:Type="String">Ročník</Data></Cell><Cell ss:Index="5"><Data ss:Type="String">Narodený</Data></Cell></Row>
  <Row><Cell><Data ss:Type="String">Čierna</Data></Cell><Cell><Data ss:Type="String">Ľubica</Data></Cell>
   <Cell ss:MergeDown="1"><Data ss:Type="Number">7</Data></Cell>
   <Cell ss:Index="5"><Data ss:Type="DateTime">2012-09-01T00:00:00.000</Data></Cell></Row>
  <Row><Cell><Data ss:Type="String">Šťastný</Data></Cell><Cell><Data ss:Type="String">Ďurko</Data></Cell></Row>
 </Table></Worksheet>
</Workbook>)"_s;
    const ImportTable::Read read = ImportTable::fromBytes(xml.toUtf8());
    QVERIFY2(read.table, qPrintable(read.fault));
    QCOMPARE(read.table->format, Format::SpreadsheetXml);
    // Empty sheets are listed too, so that the index still matches the place in the workbook.
    QCOMPARE(read.table->sheets, (QStringList{u"Prázdny"_s, u"Žiaci"_s}));
    QCOMPARE(read.table->sheet, 1); // the first one that holds a value
    // ss:Index="5" jumps over the fourth column, which gives an empty cell there. MergeDown="1"
    // carries the 7 into the row of Šťastný, and the DateTime comes out as 1.9.2012. That last row
    // ends after the 7, with no empty cells added up to the width of the header.
    QCOMPARE(cellsOf(*read.table), (Rows{{u"Priezvisko"_s, u"Meno"_s, u"Ročník"_s, QString(), u"Narodený"_s},
                                         {u"Čierna"_s, u"Ľubica"_s, u"7"_s, QString(), u"1.9.2012"_s},
                                         {u"Šťastný"_s, u"Ďurko"_s, u"7"_s}}));
    ImportTable::Choice empty;
    // Asked for by index, an empty sheet is a table without rows and not a fault. Only the
    // automatic choice passes it over.
    empty.sheet = 0;
    const ImportTable::Read chosen = ImportTable::fromBytes(xml.toUtf8(), empty);
    QVERIFY(chosen.table);
    QVERIFY(chosen.table->rows.isEmpty());
}

void TestImportTable::xlsxWorkbook()
{
    // A hidden first sheet, then the list: a title, the header, the class merged over its
    // pupils, a year as a formula whose stored result is taken, a number as a number, dates.
    const QByteArray bytes = Workbooks::xlsx([](lxw_workbook *book) {
        lxw_worksheet *hidden = workbook_add_worksheet(book, "Skryté");
        Workbooks::text(hidden, 0, 0, u"nič pre import"_s);
        lxw_worksheet *ws = workbook_add_worksheet(book, "Trieda");
        lxw_format *date = workbook_add_format(book);
        // A workbook stores a date as a plain number; this format is all that marks the cells as
        // dates.
        format_set_num_format(date, "d.m.yyyy");
        lxw_format *merged = workbook_add_format(book);
        format_set_align(merged, LXW_ALIGN_VERTICAL_CENTER);
        // Another sheet has to be active before the first can be hidden, since the first is the
        // active one by default.
        worksheet_activate(ws);
        worksheet_hide(hidden);
        Workbooks::text(ws, 0, 0, u"Zoznam žiakov 2025/2026"_s);
        // Index 2 is the third row of the sheet. The second is left blank so that positions in the
        // result and row numbers in the sheet differ.
        Workbooks::text(ws, 2, 0, u"Priezvisko"_s);
        Workbooks::text(ws, 2, 1, u"Meno"_s);
        Workbooks::text(ws, 2, 2, u"Trieda"_s);
        Workbooks::text(ws, 2, 3, u"Ročník"_s);
        Workbooks::text(ws, 2, 4, u"Narodený"_s);
        Workbooks::text(ws, 2, 5, u"Číslo"_s);
        const QStringList surnames{u"Čierna"_s, u"Šťastný"_s, u"Horváthová-Kišš"_s};
        for (int i = 0; i < 3; ++i) {
            Workbooks::text(ws, 3 + i, 0, surnames.at(i));
            Workbooks::text(ws, 3 + i, 1, u"Žiak%1"_s.arg(i + 1));
            // The library does not calculate, it stores the 7 passed in. Reading the year as 7
            // therefore shows that the stored result was used and not the text "=3+4".
            worksheet_write_formula_num(ws, lxw_row_t(3 + i), 3, "=3+4", nullptr, 7);
            lxw_datetime born{2012, 2, 29, 0, 0, 0};
            worksheet_write_datetime(ws, lxw_row_t(3 + i), 4, &born, date);
            // Gives 1.5, 3 and 4.5. The middle one checks that a whole number is shown without a
            // decimal part.
            worksheet_write_number(ws, lxw_row_t(3 + i), 5, 1.5 * (i + 1), nullptr);
        }
        // Rows 3 to 5 of column 2, counted from 0. Only the top cell holds the text, so the other
        // two pupils get their class from the merge alone.
        worksheet_merge_range(ws, 3, 2, 5, 2, "7.A", merged);
        // A formula with a text result, whose stored value must be read as a string and not as a
        // number.
        worksheet_write_formula_str(ws, 6, 0, "=\"Malý\"", nullptr, "Malý");
        Workbooks::text(ws, 6, 1, u"Oto"_s);
        Workbooks::text(ws, 6, 2, u"VII.B"_s);
    });
    QVERIFY(!bytes.isEmpty());
    const ImportTable::Read read = ImportTable::fromBytes(bytes);
    QVERIFY2(read.table, qPrintable(read.fault));
    QCOMPARE(read.table->format, Format::Xlsx);
    QCOMPARE(read.table->sheets, (QStringList{u"Skryté"_s, u"Trieda"_s}));
    QCOMPARE(read.table->sheet, 1);
    // The blank row is left out of the rows but still counted. The header is the second row
    // returned and keeps number 3, which the teacher sees in the spreadsheet.
    QCOMPARE(read.table->rows.at(1).number, 3);
    QCOMPARE(cellsOf(*read.table),
             (Rows{{u"Zoznam žiakov 2025/2026"_s},
                   {u"Priezvisko"_s, u"Meno"_s, u"Trieda"_s, u"Ročník"_s, u"Narodený"_s, u"Číslo"_s},
                   {u"Čierna"_s, u"Žiak1"_s, u"7.A"_s, u"7"_s, u"29.2.2012"_s, u"1.5"_s},
                   {u"Šťastný"_s, u"Žiak2"_s, u"7.A"_s, u"7"_s, u"29.2.2012"_s, u"3"_s},
                   {u"Horváthová-Kišš"_s, u"Žiak3"_s, u"7.A"_s, u"7"_s, u"29.2.2012"_s, u"4.5"_s},
                   {u"Malý"_s, u"Oto"_s, u"VII.B"_s}}));

    // Strings written inline in the sheet read the same.
    const QByteArray inlineStrings = Workbooks::xlsx(
        [](lxw_workbook *book) { Workbooks::rows(workbook_add_worksheet(book, nullptr), Pupils); }, true);
    QCOMPARE(cellsOf(*ImportTable::fromBytes(inlineStrings).table), Pupils);
}

void TestImportTable::xlsxChosenSheet()
{
    const QByteArray bytes = Workbooks::xlsx([](lxw_workbook *book) {
        workbook_add_worksheet(book, "Prázdny");
        Workbooks::rows(workbook_add_worksheet(book, "7.A"), {{u"Meno"_s}, {u"Ľubica"_s}});
        Workbooks::rows(workbook_add_worksheet(book, "7.B"), {{u"Meno"_s}, {u"Oto"_s}});
    });
    const ImportTable::Read first = ImportTable::fromBytes(bytes);
    QCOMPARE(first.table->sheet, 1); // the empty first sheet is passed over
    QCOMPARE(cellsOf(*first.table), (Rows{{u"Meno"_s}, {u"Ľubica"_s}}));
    // Index 0 is the empty sheet and must give no rows instead of falling through to the next one.
    // Index 2 is the second sheet with data, which is not read unless chosen.
    for (const auto &[sheet, rows] : {std::pair{0, Rows{}}, std::pair{2, Rows{{u"Meno"_s}, {u"Oto"_s}}}}) {
        ImportTable::Choice choice;
        choice.sheet = sheet;
        const ImportTable::Read read = ImportTable::fromBytes(bytes, choice);
        QVERIFY(read.table);
        QCOMPARE(read.table->sheet, sheet);
        QCOMPARE(cellsOf(*read.table), rows);
    }
}

void TestImportTable::binaryXls()
{
    // Made by SheetJS, as tests/classimport/data/make_xls.mjs describes.
    const QString path = QStringLiteral(MORENDA_SOURCE_DIR "/tests/classimport/data/trieda.xls");
    // Read through the path and not from bytes, so this also covers fromFile on a sound file.
    const ImportTable::Read read = ImportTable::fromFile(path);
    QVERIFY2(read.table, qPrintable(read.fault));
    QCOMPARE(read.table->format, Format::Xls);
    QCOMPARE(read.table->sheets, (QStringList{u"Žiaci"_s, u"Ôsmaci"_s}));
    QCOMPARE(read.table->rows.size(), 45);
    // No blank row comes before this one, so the position 2 and the number 3 differ only by
    // counting from 0 and from 1. The numeric order and the date are returned as text.
    QCOMPARE(read.table->rows.at(2).number, 3);
    QCOMPARE(read.table->rows.at(2).cells,
             (QStringList{u"1"_s, u"Čierna"_s, u"Ľubica"_s, u"7.A"_s, u"1.9.2012"_s}));
    QCOMPARE(read.table->rows.at(4).cells.at(1), u"Horváthová-Kišš"_s);
    ImportTable::Choice second;
    // The second sheet has its own columns, among them a year, which comes back as the text "8".
    second.sheet = 1;
    QCOMPARE(cellsOf(*ImportTable::fromFile(path, second).table),
             (Rows{{u"Priezvisko"_s, u"Meno"_s, u"Ročník"_s}, {u"Malý"_s, u"Oto"_s, u"8"_s}}));
}

void TestImportTable::hostileFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("reason");

    const QByteArray workbook = Workbooks::twoClasses();
    QTest::newRow("empty file") << QByteArray() << int(TextNo::TableEmpty);
    // Spaces, tabs and line ends hold no value, so the reason is the same as for a file of no
    // bytes.
    QTest::newRow("blanks only") << QByteArray(" \r\n\t\r\n") << int(TextNo::TableEmpty);
    // The length 16 is spelled out because the header contains NUL bytes that would otherwise end
    // the array after the first eight.
    QByteArray picture("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    picture += QByteArray(200, '\x01');
    QTest::newRow("a picture under a .csv name") << picture << int(TextNo::TableBinary);
    // The first half still begins like a ZIP, so it is recognised as a workbook and refused as
    // damaged instead of being read as text.
    QTest::newRow("an XLSX cut in half") << workbook.left(workbook.size() / 2) << int(TextNo::XlsxDamaged);
    // The smallest chain that leads to a sheet: the workbook names sheet A with rId1, and the
    // relations map rId1 to worksheets/sheet1.xml, a path relative to xl/.
    const QByteArray workbookPart = R"(<workbook><sheets><sheet name="A" r:id="rId1" xmlns:r="r"/></sheets></workbook>)";
    const QByteArray relsPart =
        R"(<Relationships><Relationship Id="rId1" Type="x/worksheet" Target="worksheets/sheet1.xml"/></Relationships>)";
    // Only the sheet part varies, so each of these rows fails for what is in the sheet. With
    // stored the parts are not compressed.
    const auto oneSheet = [&](const QByteArray &sheet, bool stored = false) {
        return Workbooks::zip({{u"xl/workbook.xml"_s, workbookPart},
                               {u"xl/_rels/workbook.xml.rels"_s, relsPart},
                               {u"xl/worksheets/sheet1.xml"_s, sheet}},
                              stored);
    };
    // A byte of the sheet changed where it stands: its checksum no longer matches.
    QByteArray damaged = oneSheet("<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>Novák</t></is></c></row>"
                                  "</sheetData></worksheet>",
                                  true);
    // The text can be found here only because the part is stored uncompressed. "Mov" leaves the
    // XML well formed and the length unchanged, so nothing but the checksum gives the damage away.
    damaged[damaged.indexOf("Nov")] = 'M';
    QTest::newRow("an XLSX with a damaged part") << damaged << int(TextNo::XlsxDamaged);
    // The archive itself is sound, so the reason is a missing sheet and not damage.
    QTest::newRow("a ZIP that is no workbook") << Workbooks::zip({{u"a.txt"_s, "text"}}) << int(TextNo::XlsxNoSheet);
    // A small file whose sheet unpacks past the limit: refused before it is all unpacked.
    const QByteArray huge(ImportTable::MaxUnpackedBytes + 1024, ' ');
    // Blanks compress to very little, so the ZIP is small and the limit is crossed only in
    // unpacking, by 1024 bytes.
    QTest::newRow("an XLSX that unpacks past the limit") << oneSheet(huge) << int(TextNo::XlsxTooLarge);
    // The cell is still open when the row closes. The archive is intact, so the fault is put down
    // to the XML and not to the workbook.
    QTest::newRow("an XLSX whose sheet is no XML") << oneSheet("<worksheet><sheetData><row><c><v>1</v></row>")
                                                   << int(TextNo::TableXmlDamaged);
    // The signature is enough to pick the XLS reader, and the zeros after it give that reader no
    // usable header.
    QTest::newRow("an XLS that is only its signature")
        << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") + QByteArray(2000, '\0') << int(TextNo::XlsDamaged);
    QTest::newRow("an HTML page without a table") << QByteArray("<html><body><p>Žiaci</p></body></html>")
                                                  << int(TextNo::HtmlNoTable);
    // The text ends inside an open row. What was read up to there must not be returned as a
    // shorter table.
    QTest::newRow("an XML spreadsheet cut short")
        << QByteArray(R"(<?xml version="1.0"?><Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet"><Worksheet><Table><Row>)")
        << int(TextNo::TableXmlDamaged);
    QByteArray manyRows;
    // The loop includes MaxRows itself, which makes one row more than the limit.
    for (int i = 0; i <= ImportTable::MaxRows; ++i)
        manyRows += "Novák;Ján;7.A\n";
    QTest::newRow("more rows than a school has") << manyRows << int(TextNo::TableTooManyRows);
}

void TestImportTable::hostileFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, reason);
    const ImportTable::Read read = ImportTable::fromBytes(bytes);
    QVERIFY(!read.table);
    // Only the part of the text before its first placeholder is compared, since the reader fills
    // in details after it. A text without a placeholder is compared whole.
    QVERIFY2(read.fault.startsWith(LoadText(reason).section(u'%', 0, 0)), qPrintable(read.fault));
}

void TestImportTable::manyMerges()
{
    // The class written once over its 20,000 pupils, and merged there 500,000 times: read at
    // once, the first merge taken. Filling the same rows again for each merge held the reading
    // for minutes, past the test's time limit.
    QByteArray sheet = "<worksheet><sheetData><row r=\"1\"><c t=\"inlineStr\"><is><t>7.A</t></is></c></row>";
    // Rows 2 to 20000 have a cell in column B only, so column A can be filled there by nothing but
    // the merge that starts at A1.
    for (int r = 2; r <= 20000; ++r)
        sheet += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"B" + QByteArray::number(r)
                 + "\" t=\"inlineStr\"><is><t>x</t></is></c></row>";
    sheet += "</sheetData><mergeCells>";
    // Entry 0 covers all the rows, entry 1 starts at the same cell but covers two, and the rest
    // repeat entry 0. If the shorter range replaced the first, the rows from 3 on could lose their
    // class.
    for (int i = 0; i < 500000; ++i)
        sheet += i == 1 ? "<mergeCell ref=\"A1:A2\"/>" : "<mergeCell ref=\"A1:A20000\"/>";
    sheet += "</mergeCells></worksheet>";
    const QByteArray bytes = Workbooks::zip(
        {{u"xl/workbook.xml"_s, R"(<workbook><sheets><sheet name="A" r:id="rId1" xmlns:r="r"/></sheets></workbook>)"},
         {u"xl/_rels/workbook.xml.rels"_s,
          R"(<Relationships><Relationship Id="rId1" Type="x/worksheet" Target="worksheets/sheet1.xml"/></Relationships>)"},
         {u"xl/worksheets/sheet1.xml"_s, sheet}});
    const ImportTable::Read read = ImportTable::fromBytes(bytes);
    QVERIFY2(read.table, qPrintable(read.fault));
    QCOMPARE(read.table->rows.size(), 20000);
    // The last row proves that the merge reached its end: 7.A comes from A1 and x from the row's
    // own cell.
    QCOMPARE(read.table->rows.last().cells, (QStringList{u"7.A"_s, u"x"_s}));
}

void TestImportTable::faultsNameTheFile_data()
{
    QTest::addColumn<QString>("kind"); // what stands at the name
    QTest::addColumn<QString>("reason");
    // The file is well past the limit of 16 MB that the message names.
    QTest::newRow("50 MB") << u"large"_s << u"je príliš veľký na zoznam žiakov (viac ako 16 MB)"_s;
    // This kind has no branch in the test, so nothing is created at the path.
    QTest::newRow("missing") << u"missing"_s << u"neexistuje"_s;
    QTest::newRow("FIFO") << u"fifo"_s << u"nie je obyčajný súbor"_s;
    QTest::newRow("folder") << u"folder"_s << u"nie je obyčajný súbor"_s;
    QTest::newRow("binary") << u"binary"_s << u"obsahuje binárne údaje: nie je to tabuľka ani text"_s;
}

void TestImportTable::faultsNameTheFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"žiaci.csv"_s);
    if (kind == u"large") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(50 * 1024 * 1024)); // no disk is filled: the file is sparse
    } else if (kind == u"fifo") {
        // The name is not ASCII, so it is converted to the encoding Qt uses for file names before
        // it goes to the system call. mkfifo returns 0 on success.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); // would block whoever opened it
    } else if (kind == u"folder") {
        QVERIFY(QDir(dir.path()).mkdir(u"žiaci.csv"_s));
    } else if (kind == u"binary") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The literal is split after \x7f because E is also a hexadecimal digit and would be read
        // as part of the escape. The length keeps the NUL bytes at its end.
        file.write(QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0", 10) + QByteArray(100, '\0'));
    }
    // Each QFile above lives in its own branch and is closed by now, so the reader sees the
    // complete file.
    const ImportTable::Read read = ImportTable::fromFile(path);
    QVERIFY(!read.table);
    // fromFile puts the bare file name before the reason, without the folder.
    QCOMPARE(read.fault, u"žiaci.csv: "_s + reason);
    // Nothing was written beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot).size(),
             kind == u"missing" ? 0 : 1);
}

// No application object is created, so the reader has to work without one and without an event
// loop.
QTEST_APPLESS_MAIN(TestImportTable)
#include "tst_importtable.moc"
