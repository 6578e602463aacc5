#include "report/csv.h"

#include <csv.h>

#include <algorithm>

namespace Csv {

QByteArray field(const QString &value)
{
    QByteArray bytes = value.toUtf8();
    // Blanks around a field are kept only in quotes: a reader drops them from an unquoted one.
    const bool quoted = bytes.contains(';') || bytes.contains('"') || bytes.contains('\n') || bytes.contains('\r')
                        || bytes.startsWith(' ') || bytes.endsWith(' ') || bytes.startsWith('\t') || bytes.endsWith('\t');
    if (!quoted)
        return bytes;
    bytes.replace("\"", "\"\"");
    return '"' + bytes + '"';
}

Writer::Writer()
    : m_bytes("\xEF\xBB\xBF")
{
}

void Writer::addLine(const QStringList &fields)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            m_bytes += ';';
        m_bytes += field(fields.at(i));
    }
    m_bytes += "\r\n";
}

namespace {

struct Reading
{
    const RecordReader *record = nullptr;
    QStringList fields;
    int line = 1;       // the line the parser stands on
    int recordLine = 0; // the line the record under way began on; 0 between records
    bool stopped = false;
};

void onField(void *s, size_t len, void *data)
{
    auto *reading = static_cast<Reading *>(data);
    reading->fields.append(QString::fromUtf8(static_cast<const char *>(s), qsizetype(len)));
}

void onRecord(int, void *data)
{
    auto *reading = static_cast<Reading *>(data);
    if (!reading->stopped && !(*reading->record)(reading->recordLine, reading->fields))
        reading->stopped = true;
    reading->fields.clear();
    reading->recordLine = 0;
}

// Whether a line holds nothing the parser takes for the start of a record.
bool isBlankLine(QByteArrayView line)
{
    return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

int isBlank(unsigned char c)
{
    return c == ' ' ? 1 : 0;
}

} // namespace

std::optional<int> read(QByteArrayView utf8, const ReadRules &rules, const RecordReader &record)
{
    csv_parser parser;
    const unsigned char options = CSV_APPEND_NULL | (rules.strict ? CSV_STRICT | CSV_STRICT_FINI : 0);
    if (csv_init(&parser, options) != 0)
        return 0;
    csv_set_delim(&parser, static_cast<unsigned char>(rules.separator));
    csv_set_quote(&parser, static_cast<unsigned char>(rules.quote));
    if (!rules.trimTabs)
        csv_set_space_func(&parser, isBlank);
    Reading reading;
    reading.record = &record;
    // Fed line by line, so that every record knows the line it began on. A line ends in
    // CR LF, LF or CR alone (as older spreadsheets of the Mac save text), as libcsv ends a record.
    qsizetype pos = 0;
    bool failed = false;
    while (pos < utf8.size() && !failed && !reading.stopped) {
        qsizetype next = pos;
        while (next < utf8.size() && utf8.at(next) != '\n' && utf8.at(next) != '\r')
            ++next;
        if (next + 1 < utf8.size() && utf8.at(next) == '\r' && utf8.at(next + 1) == '\n')
            ++next;
        next = std::min(next + 1, utf8.size());
        const size_t length = size_t(next - pos);
        // A record under way began on this line unless it began before it; the line is its
        // beginning even when its first field ends on a later line, or never.
        const bool begunHere = reading.recordLine == 0;
        if (begunHere)
            reading.recordLine = reading.line;
        failed = csv_parse(&parser, utf8.data() + pos, length, onField, onRecord, &reading) != length;
        if (!failed && begunHere && isBlankLine(utf8.sliced(pos, next - pos)))
            reading.recordLine = 0; // a blank line begins nothing
        pos = next;
        ++reading.line;
    }
    if (!reading.stopped)
        failed = failed || csv_fini(&parser, onField, onRecord, &reading) != 0;
    csv_free(&parser);
    if (failed)
        return reading.recordLine > 0 ? reading.recordLine : reading.line;
    return std::nullopt;
}

} // namespace Csv
