/*
 * Turns the bytes of an exported file into one table, or into a reason why there is none.
 * fromFile() opens and reads the file, fromBytes() picks a reader by the leading bytes, and
 * readMarkupOrText() decodes what is left and tells markup from separated text. What the Choice
 * leaves open is detected, the encoding first, because separator and quote are looked for in text
 * already decoded. Values are gathered in Detail::Cells, which drops blank ones and limits the
 * rows, and finished() makes the table from it. The remaining functions format numbers, dates and
 * names for display.
 */
#include "classimport/importtable.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <array>
#include <cmath>

#include "classimport/tablereaders.h"
#include "platform/regularfile.h"
#include "report/csv.h"
#include "sheetfile/codepage.h"
#include "texts/textnumbers.h"
#include "texts/texttable.h"

using namespace Qt::StringLiterals;

namespace ImportTable {

namespace Detail {

// Blank values are not stored, so a row without content never comes into being and does not count
// towards MaxRows. A blank value does not erase an earlier one either.
void Cells::set(int row, int column, const QString &value)
{
    if (m_full || column < 0 || column >= MaxColumns || value.trimmed().isEmpty())
        return;
    auto it = m_rows.find(row);
    if (it == m_rows.end()) {
        // Only a new row can exceed the limit; rows already there still accept cells up to this
        // moment. Once m_full is set, further calls do nothing and finished() refuses the table.
        if (qsizetype(m_rows.size()) >= MaxRows) {
            m_full = true;
            return;
        }
        it = m_rows.emplace(row, QStringList()).first;
    }
    QStringList &cells = it->second;
    // A row is only as long as its last filled cell, so the cells before it are padded with empty
    // strings.
    while (cells.size() <= column)
        cells.append(QString());
    cells[column] = value;
}

// Repeats the top value of a merged range in the rows below it. Only rows that exist are filled,
// so the cells must all be set before this is called.
void Cells::fillDown(int row, int column, int lastRow)
{
    const auto top = m_rows.find(row);
    if (top == m_rows.end() || column >= top->second.size() || column < 0)
        return;
    std::map<int, int> &merged = m_merged[column];
    // The ranges kept for a column do not overlap, so two neighbours are enough to check: the
    // first that starts at row or later, and the one before it. With 2 to 5 recorded, 4 to 8 is
    // refused because 5 >= 4, while 6 to 8 is accepted. Each row is thus visited at most once per
    // column, however many ranges a file names.
    const auto after = merged.lower_bound(row);
    if ((after != merged.end() && after->first <= lastRow) || (after != merged.begin() && std::prev(after)->second >= row))
        return;
    merged.emplace(row, lastRow);
    const QString value = top->second.at(column);
    for (auto it = std::next(top); it != m_rows.end() && it->first <= lastRow; ++it) {
        QStringList &cells = it->second;
        while (cells.size() <= column)
            cells.append(QString());
        // A cell with a text of its own keeps it.
        if (cells.at(column).isEmpty())
            cells[column] = value;
    }
}

QList<Row> Cells::rows() const
{
    QList<Row> rows;
    rows.reserve(qsizetype(m_rows.size()));
    for (const auto &[number, cells] : m_rows)
        rows.append({number, cells});
    return rows;
}

Read fault(int text)
{
    // Only these three texts have a place for a number, the limit that was exceeded; the sizes are
    // given in whole megabytes.
    QString reason = LoadText(text);
    if (text == TextNo::TableTooLarge)
        reason = reason.arg(MaxFileBytes / (1024 * 1024));
    else if (text == TextNo::XlsxTooLarge)
        reason = reason.arg(MaxUnpackedBytes / (1024 * 1024));
    else if (text == TextNo::TableTooManyRows)
        reason = reason.arg(MaxRows);
    return {std::nullopt, reason};
}

Read finished(Table table, const Cells &cells)
{
    // A table over the limit is refused as a whole; a shortened one would silently lose pupils.
    if (cells.full())
        return fault(TextNo::TableTooManyRows);
    table.rows = cells.rows();
    table.columns = 0;
    // The rows keep their different lengths; columns is that of the longest, so a cell must be
    // checked for before it is read.
    for (const Row &row : std::as_const(table.rows))
        table.columns = std::max(table.columns, int(row.cells.size()));
    return {std::move(table), QString()};
}

QString numberText(double value)
{
    if (!std::isfinite(value))
        return QString();
    // The tolerance grows with the number, and the bound of 1e15 keeps the cast to qint64 in
    // range. Other values get 15 significant digits: 0.1 + 0.2 gives "0.3".
    const double whole = std::round(value);
    // What a spreadsheet shows of a number stored with a binary fraction (7.0000000000000009).
    if (std::fabs(value - whole) < 1e-9 * std::max(1.0, std::fabs(value)) && std::fabs(whole) < 1e15)
        return QString::number(qint64(whole));
    return QString::number(value, 'g', 15);
}

QString serialDate(double serial, bool date1904)
{
    // Beyond 31.12.9999, or before the system's first day.
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466)
        return QString();
    // The fraction is the time of day and is dropped. In the 1900 system serial 59 is 28.2.1900
    // and 61 is 1.3.1900, so the base moves back by a day from there on; below 1 there is no date.
    // In the 1904 system day 0 is 1.1.1904.
    const qint64 days = qint64(std::floor(serial));
    QDate date;
    if (date1904)
        date = QDate(1904, 1, 1).addDays(days);
    else if (days >= 61)
        date = QDate(1899, 12, 30).addDays(days); // the 1900 system counts a 29 February 1900
    else if (days >= 1)
        date = QDate(1899, 12, 31).addDays(days);
    else
        return QString();
    return date.toString(u"d.M.yyyy"_s);
}

QString isoDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    const QDate date = QDate::fromString(trimmed.left(10), u"yyyy-MM-dd"_s);
    if (!date.isValid())
        return text;
    // Position 11 skips the character between date and time, and the section drops fractions of a
    // second. "2015-09-01T00:00:00.000" gives "1.9.2015", and with 08:30:00 it gives "1.9.2015
    // 08:30:00".
    QString time = trimmed.mid(11).section(u'.', 0, 0);
    if (time == u"00:00:00" || time == u"00:00")
        time.clear();
    const QString day = date.toString(u"d.M.yyyy"_s);
    return time.isEmpty() ? day : day + u' ' + time;
}

} // namespace Detail

namespace {

using Detail::fault;

// The order counts twice: detectSeparator() keeps the earlier one on a tie, and separatorName()
// maps the index to a text.
constexpr std::array<char16_t, 4> Separators{u';', u'\t', u',', u'|'};

// The text of the bytes in the encoding, without its byte order mark.
QString decode(const QByteArray &bytes, Encoding encoding)
{
    QByteArrayView view(bytes);
    switch (encoding) {
    case Encoding::Utf8:
    case Encoding::Utf8Bom:
        if (view.startsWith("\xEF\xBB\xBF"))
            view = view.sliced(3);
        return QString::fromUtf8(view);
    case Encoding::Windows1250:
        return SheetFile::fromCodePage(bytes);
    case Encoding::Utf16: {
        // Looked up before the mark is cut off. Without a mark the bytes are taken as
        // little-endian.
        const bool bigEndian = view.startsWith("\xFE\xFF");
        if (view.startsWith("\xFF\xFE") || bigEndian)
            view = view.sliced(2);
        QStringDecoder decoder(bigEndian ? QStringDecoder::Utf16BE : QStringDecoder::Utf16LE,
                               QStringDecoder::Flag::Stateless);
        // decode() converts only when its result becomes a QString, which happens here, while the
        // decoder still exists.
        return decoder.decode(view);
    }
    }
    return QString();
}

// A byte order mark decides at once. Otherwise valid UTF-8, plain ASCII included, is taken as
// such, since accented text in a one-byte code page hardly ever forms valid UTF-8 sequences.
Encoding detectEncoding(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return Encoding::Utf8Bom;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return Encoding::Utf16;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The text itself is not used, but the assignment is what runs the conversion; before it
    // hasError() would have nothing to report.
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? Encoding::Windows1250 : Encoding::Utf8;
}

// Text holds no NUL and hardly any other control character; a picture, an archive or a
// program under a text's name holds many.
bool looksBinary(QStringView text)
{
    qsizetype controls = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == 0)
            return true;
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r' && u != u'\f') || u == 0x7f)
            ++controls;
    }
    // More than one control character in a hundred: in 200 characters two are let through and
    // three are not.
    return controls > 0 && controls * 100 > text.size();
}

// Whether the text is markup of one of the kinds read, and which.
std::optional<Format> markupFormat(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    if (start >= text.size() || text.at(start) != u'<')
        return std::nullopt;
    const QString head = text.mid(start, 4096).toLower();
    // Tested before HTML, because a spreadsheet in XML has a <Table> element of its own and would
    // pass the test below.
    if (head.contains(u"urn:schemas-microsoft-com:office:spreadsheet"_s) && head.contains(u"<workbook"_s))
        return Format::SpreadsheetXml;
    if (text.contains(u"<table"_s, Qt::CaseInsensitive) || head.contains(u"<html"_s) || head.contains(u"<!doctype html"_s))
        return Format::Html;
    return std::nullopt;
}

// Reads UTF-8 text with the separator and quote, not strictly: a stray quote inside an
// unquoted field is taken as a character. Blanks around unquoted fields go; tabs are data, or
// the separator.
void parseCsv(QByteArrayView utf8, char separator, char quote, const Csv::RecordReader &record)
{
    // Where no quote was detected the double quote still applies, so a quoted field beyond the
    // part examined is read properly.
    Csv::ReadRules rules;
    rules.separator = separator;
    rules.quote = quote ? quote : '"';
    rules.trimTabs = false;
    Csv::read(utf8, rules, record);
}

// The separator that splits the first lines into the same number of fields, most often and
// into the most fields; ";" when none splits them at all.
char16_t detectSeparator(QByteArrayView utf8, char quote)
{
    // The first lines tell; a class list's header and its first pupils are in them.
    qsizetype end = 0;
    for (int lines = 0; lines < 50 && end < utf8.size(); ++lines) {
        const qsizetype next = utf8.indexOf('\n', end);
        // Ends just past the line break, or at the end of the text when the last line has none.
        end = next < 0 ? utf8.size() : next + 1;
    }
    const QByteArrayView head = utf8.first(end);
    char16_t best = u';';
    std::pair<int, int> bestScore{0, 0}; // lines with the usual count, that count
    for (const char16_t separator : Separators) {
        // For each number of fields above one, how many lines have it.
        QMap<int, int> lines;
        parseCsv(head, char(separator), quote, [&lines](int, const QStringList &fields) {
            if (fields.size() > 1)
                ++lines[int(fields.size())];
            return true;
        });
        std::pair<int, int> score{0, 0};
        // Pairs compare by the number of lines first and the number of fields second. If ";" gives
        // three fields on 30 lines and "," two fields on 4, the scores are (30, 3) and (4, 2), and
        // ";" wins.
        for (auto it = lines.cbegin(); it != lines.cend(); ++it)
            score = std::max(score, std::pair{it.value(), it.key()});
        if (score > bestScore) {
            bestScore = score;
            best = separator;
        }
    }
    return best;
}

// The quote that opens and closes fields: '"' where any field is quoted so, else '\'' where
// fields are quoted so, else none.
char16_t detectQuote(QByteArrayView utf8, char separator)
{
    int doubled = 0;
    int single = 0;
    const qsizetype n = std::min<qsizetype>(utf8.size(), 64 * 1024);
    for (qsizetype i = 0; i < n; ++i) {
        const char c = utf8.at(i);
        if (c != '"' && c != '\'')
            continue;
        // Only a quote at the start of a field counts; the apostrophe in the middle of a name says
        // nothing about quoting.
        const bool opens = i == 0 || utf8.at(i - 1) == separator || utf8.at(i - 1) == '\n';
        if (!opens)
            continue;
        (c == '"' ? doubled : single)++;
    }
    // A single field opened with a double quote outweighs any number opened with an apostrophe,
    // which may well be part of the text.
    if (doubled > 0)
        return u'"';
    return single > 0 ? u'\'' : char16_t(0);
}

Read readText(const QString &text, Encoding encoding, const Choice &choice)
{
    Table table;
    table.format = Format::Text;
    table.encoding = encoding;
    const QByteArray utf8 = text.toUtf8();
    // The quote is looked for with ";" first; the separator then with that quote.
    char16_t quote = detectQuote(utf8, ';');
    table.separator = choice.separator.value_or(detectSeparator(utf8, char(quote)));
    // Looked for again, because the first search knew only fields after ";" or at a line's start.
    // In a file separated by tabs, the quotes after the tabs are found only now.
    quote = detectQuote(utf8, char(table.separator));
    table.quote = quote;
    Detail::Cells cells;
    // The number the reader passes becomes the row's number, so rows left out as blank leave a gap
    // in the numbering. The result false tells the reader that no more rows are wanted.
    parseCsv(utf8, char(table.separator), char(quote), [&cells](int line, const QStringList &fields) {
        for (qsizetype c = 0; c < fields.size(); ++c)
            cells.set(line, int(c), fields.at(c));
        return !cells.full();
    });
    return Detail::finished(std::move(table), cells);
}

Read readMarkupOrText(const QByteArray &bytes, const Choice &choice)
{
    const Encoding encoding = choice.encoding.value_or(detectEncoding(bytes));
    const QString text = decode(bytes, encoding);
    // Tested on the decoded text, not the bytes: UTF-16 has zero bytes in ordinary letters.
    if (looksBinary(text))
        return fault(TextNo::TableBinary);
    if (text.trimmed().isEmpty())
        return fault(TextNo::TableEmpty);
    Read read;
    switch (markupFormat(text).value_or(Format::Text)) {
    case Format::SpreadsheetXml:
        read = Detail::readSpreadsheetXml(text, choice.sheet);
        break;
    case Format::Html:
        read = Detail::readHtml(text, choice.sheet);
        break;
    default:
        // readText() enters the encoding itself; the markup readers get text only, so it is added
        // to their tables below.
        return readText(text, encoding, choice);
    }
    if (read.table)
        read.table->encoding = encoding;
    return read;
}

} // namespace

Read fromBytes(const QByteArray &bytes, const Choice &choice)
{
    if (bytes.size() > MaxFileBytes)
        return fault(TextNo::TableTooLarge);
    if (bytes.isEmpty())
        return fault(TextNo::TableEmpty);
    // Read by what the bytes are, whatever the file's name says.
    if (bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06"))
        return Detail::readXlsx(bytes, choice.sheet);
    if (bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return Detail::readXls(bytes, choice.sheet);
    return readMarkupOrText(bytes, choice);
}

Read fromFile(const QString &path, const Choice &choice)
{
    const QString name = QFileInfo(path).fileName();
    const auto failed = [&name](const QString &reason) { return Read{std::nullopt, name + u": "_s + reason}; };
    QFile file;
    file.setFileName(path);
    if (const FileFault fault = RegularFile::open(file, QIODevice::ReadOnly); fault != FileFault::None)
        return failed(fileFaultReason(fault));
    if (file.size() > MaxFileBytes)
        return failed(Detail::fault(TextNo::TableTooLarge).fault);
    // One byte more than allowed is asked for, so a file that grew after the size check is still
    // refused by fromBytes() and not cut short unnoticed.
    const QByteArray bytes = file.read(MaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return failed(fileFaultReason(FileFault::Unreadable));
    Read read = fromBytes(bytes, choice);
    // The reasons from fromBytes() do not name the file, so the name is put before them here, as
    // failed() does for the others.
    if (!read.table)
        read.fault = name + u": "_s + read.fault;
    return read;
}

QString formatName(Format format)
{
    // The enum's value is the offset into consecutive texts, here and in encodingName(), so enum
    // and texts must keep the same order.
    return LoadText(TextNo::ImportFormats + int(format));
}

QString encodingName(Encoding encoding)
{
    return LoadText(TextNo::ImportEncodings + int(encoding));
}

QString separatorName(char16_t separator)
{
    const qsizetype i = std::find(Separators.begin(), Separators.end(), separator) - Separators.begin();
    // The names stand in the order ";", ",", tab, "|".
    static constexpr std::array<int, 4> nameOf{0, 2, 1, 3};
    // find() gives the end for an unknown character, and nameOf must not be read with that index.
    // For a tab i is 1 and the offset 2, for a comma i is 2 and the offset 1.
    if (i >= qsizetype(Separators.size()))
        return QString();
    const QString name = LoadText(TextNo::ImportSeparators + nameOf[std::size_t(i)]);
    // A tab would be invisible between the brackets, so its name stands alone.
    return separator == u'\t' ? name : name + u" ("_s + QChar(separator) + u')';
}

QString quoteName(char16_t quote)
{
    return LoadText(TextNo::ImportQuotes + (quote == u'"' ? 0 : quote == u'\'' ? 1 : 2));
}

QString columnLetter(int column)
{
    QString letters;
    // There is no digit for zero, hence the n - 1 in each step. Column 25 gives "Z"; for 26, n is
    // 27, which gives "A" and leaves n = 26 / 26 = 1, a second "A", thus "AA". A column of -1
    // gives an empty string.
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

} // namespace ImportTable
