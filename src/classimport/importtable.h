#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The table of a file that a school's information system exported: CSV or text with a
// separator, a spreadsheet (XLSX, binary XLS, the XML spreadsheet of older office suites),
// or an HTML table saved under a spreadsheet's name. The kind is told by the bytes, never by
// the file's name. Every value comes as the text a spreadsheet shows: numbers without a
// trailing ".0", dates as d.M.yyyy, formulas by their stored result. Nothing is written
// anywhere; a file too large, damaged or of no known kind is refused with a Slovak reason.
namespace ImportTable {

enum class Format {
    Text,           // CSV or text with a separator
    Xlsx,           // Office Open XML workbook (a ZIP)
    Xls,            // the binary workbook of Excel 97 to 2003
    SpreadsheetXml, // the XML spreadsheet of Excel 2003
    Html,           // an HTML table
};

// How the bytes of a text file are read.
enum class Encoding {
    Utf8,
    Utf8Bom,     // UTF-8 with a byte order mark
    Windows1250, // Central European, as the school's Windows PCs save text
    Utf16,       // with its byte order mark, as spreadsheets save "Unicode text"
};

// One row that holds anything: its number in the file (the line or the spreadsheet's row,
// from 1) and its cells from the first column on.
struct Row
{
    int number = 0;
    QStringList cells;
};

struct Table
{
    Format format = Format::Text;
    Encoding encoding = Encoding::Utf8; // text, HTML and XML spreadsheets
    char16_t separator = u';';          // text: ';', ',', '\t' or '|'
    char16_t quote = u'"';              // text: '"', '\'' or 0 for none
    QStringList sheets;                 // spreadsheets: every sheet's name, in the workbook's order
    int sheet = 0;                      // the sheet read, an index into sheets
    QList<Row> rows;                    // the rows that hold a value, in the file's order
    int columns = 0;                    // the most cells a row has
};

// What the teacher chose against the guess; unset parts are detected.
struct Choice
{
    std::optional<Encoding> encoding;
    std::optional<char16_t> separator;
    int sheet = -1; // -1: the first visible sheet
};

// The limits of what is read. A class list of a whole school is a few hundred kilobytes.
inline constexpr qint64 MaxFileBytes = 16 * 1024 * 1024;
inline constexpr qint64 MaxUnpackedBytes = 64 * 1024 * 1024; // all the parts of a workbook read
inline constexpr int MaxRows = 20000;
inline constexpr int MaxColumns = 256; // cells further right are left out

struct Read
{
    std::optional<Table> table;
    QString fault; // the Slovak reason, set exactly when table is not
};

// The table in bytes; the reason does not name a file.
Read fromBytes(const QByteArray &bytes, const Choice &choice = {});

// The table in the file at path, only when it is a regular file of at most MaxFileBytes; the
// reason names the file ("zoznam.csv: …").
Read fromFile(const QString &path, const Choice &choice = {});

// The Slovak names the window shows.
QString formatName(Format format);
QString encodingName(Encoding encoding);
QString separatorName(char16_t separator);
QString quoteName(char16_t quote);

// A spreadsheet's name of a column: A, B, …, Z, AA, … for 0, 1, …
QString columnLetter(int column);

} // namespace ImportTable
