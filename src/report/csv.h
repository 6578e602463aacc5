#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// CSV as the spreadsheets of Slovak schools open it: UTF-8 with a byte order mark, ";"
// between fields, CR LF after every line (the last one included). A field is quoted only
// when it holds ";", a double quote or a line break, or begins or ends with a blank or a tab
// (which a reader drops from an unquoted field), with its quotes doubled. The bytes depend on
// nothing but the fields: not on the locale, not on where they are written.
namespace Csv {

// One field as it stands in a line.
QByteArray field(const QString &value);

class Writer final
{
public:
    Writer();

    void addLine(const QStringList &fields);

    // The byte order mark and every line added so far.
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// Reading CSV (through libcsv) as the school's files write it, one record at a time with the
// line it began on.
struct ReadRules
{
    char separator = ';';
    char quote = '"';
    // A quote inside an unquoted field, or a quoted field left open at the end, is a fault;
    // otherwise the quote is taken as a character there.
    bool strict = false;
    // Blanks and tabs around an unquoted field are dropped; otherwise blanks only (tabs may
    // separate the fields).
    bool trimTabs = true;
};

// Called with each record's fields and the line (from 1) it began on; false stops the reading.
using RecordReader = std::function<bool(int line, const QStringList &fields)>;

// Reads the UTF-8 text record by record. Nullopt when it was read to its end or stopped;
// otherwise the line of the record it could not read (0: not begun at all).
std::optional<int> read(QByteArrayView utf8, const ReadRules &rules, const RecordReader &record);

} // namespace Csv
