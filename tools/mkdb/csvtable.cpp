#include "mdbwriter.h"

#include <optional>

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>

#include <csv.h>

using namespace Qt::StringLiterals;

namespace MdbWriter {
namespace {

using Field = std::optional<QByteArray>; // nullopt: an empty unquoted field

struct Record
{
    int line = 0;
    QList<Field> fields;
};

struct ParseState
{
    QList<Field> current;
    QList<Record> records;
    int recordLine = -1;
    int line = 0;
};

void onField(void *s, size_t len, void *data)
{
    auto *state = static_cast<ParseState *>(data);
    if (state->recordLine < 0)
        state->recordLine = state->line;
    if (!s)
        state->current.append(std::nullopt);
    else
        state->current.append(QByteArray(static_cast<const char *>(s), qsizetype(len)));
}

void onRecord(int, void *data)
{
    auto *state = static_cast<ParseState *>(data);
    state->records.append({state->recordLine, std::move(state->current)});
    state->current.clear();
    state->recordLine = -1;
}

std::optional<QString> decodeUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<Column> parseColumnType(const QString &name, const QString &type)
{
    static const QRegularExpression textWithLength(u"^text\\((\\d{1,3})\\)$"_s);
    Column c;
    c.name = name;
    const QString t = type.trimmed().toLower();
    if (t == u"text"_s) {
        c.type = ColumnType::Text;
    } else if (const QRegularExpressionMatch m = textWithLength.match(t); m.hasMatch()) {
        c.type = ColumnType::Text;
        c.textLength = m.captured(1).toInt();
        if (c.textLength < 1 || c.textLength > 255)
            return std::nullopt;
    } else if (t == u"long"_s) {
        c.type = ColumnType::Long;
    } else if (t == u"integer"_s) {
        c.type = ColumnType::Integer;
    } else if (t == u"byte"_s) {
        c.type = ColumnType::Byte;
    } else if (t == u"double"_s) {
        c.type = ColumnType::Double;
    } else if (t == u"single"_s) {
        c.type = ColumnType::Single;
    } else if (t == u"currency"_s) {
        c.type = ColumnType::Currency;
    } else if (t == u"memo"_s) {
        c.type = ColumnType::Memo;
    } else {
        return std::nullopt;
    }
    return c;
}

} // namespace

bool readCsvTable(const QString &csvPath, Table *table, QString *error)
{
    const auto fail = [&](int line, const QString &message) {
        if (error)
            *error = line > 0 ? u"%1:%2: %3"_s.arg(csvPath).arg(line).arg(message) : u"%1: %2"_s.arg(csvPath, message);
        return false;
    };

    QFile file(csvPath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(0, u"cannot read the file: %1"_s.arg(file.errorString()));
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(0, u"cannot read the file: %1"_s.arg(file.errorString()));
    if (content.startsWith("\xEF\xBB\xBF"))
        content.remove(0, 3);

    csv_parser parser;
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI | CSV_EMPTY_IS_NULL) != 0)
        return fail(0, u"out of memory"_s);
    // The parser would trim blanks around unquoted fields; a teacher's "Beh 60m " keeps its own.
    csv_set_space_func(&parser, [](unsigned char) { return 0; });
    ParseState state;
    qsizetype pos = 0;
    while (pos < content.size()) {
        ++state.line;
        qsizetype end = content.indexOf('\n', pos);
        end = end < 0 ? content.size() : end + 1;
        const qsizetype len = end - pos;
        if (csv_parse(&parser, content.constData() + pos, size_t(len), onField, onRecord, &state) != size_t(len)) {
            const QString why = QString::fromUtf8(csv_strerror(csv_error(&parser)));
            csv_free(&parser);
            return fail(state.line, u"not valid CSV (%1): a quote in an unquoted field, or text after a closing quote"_s.arg(why));
        }
        pos = end;
    }
    if (csv_fini(&parser, onField, onRecord, &state) != 0) {
        csv_free(&parser);
        return fail(state.recordLine > 0 ? state.recordLine : state.line, u"a quoted field is not closed"_s);
    }
    csv_free(&parser);

    if (state.records.isEmpty())
        return fail(0, u"the file is empty; its first line must name the columns, e.g. \"Disciplina:text(50),Znamka:long\""_s);

    Table result;
    result.name = QFileInfo(csvPath).completeBaseName();
    if (const QString problem = nameProblem(result.name); !problem.isEmpty())
        return fail(0, u"the table name '%1' (the file's name) %2"_s.arg(result.name, problem));
    const Record &header = state.records.first();
    for (int i = 0; i < header.fields.size(); ++i) {
        const QString where = u"column %1"_s.arg(i + 1);
        const std::optional<QString> text = header.fields[i] ? decodeUtf8(*header.fields[i]) : QString();
        if (!text)
            return fail(header.line, u"%1: not valid UTF-8"_s.arg(where));
        const qsizetype colon = text->lastIndexOf(u':');
        if (colon < 0)
            return fail(header.line, u"%1: '%2' has no type; write it as Name:type"_s.arg(where, *text));
        const QString name = text->left(colon).trimmed();
        const QString type = text->mid(colon + 1);
        const std::optional<Column> column = parseColumnType(name, type);
        if (!column)
            return fail(header.line, u"%1 (%2): unknown type '%3'; use text, text(N) with N from 1 to 255, memo, long, integer, byte, double, single or currency"_s.arg(where, name, type));
        for (const Column &earlier : std::as_const(result.columns)) {
            if (earlier.name.toCaseFolded() == name.toCaseFolded())
                return fail(header.line, u"%1: the column '%2' is there twice"_s.arg(where, name));
        }
        if (const QString problem = nameProblem(name); !problem.isEmpty())
            return fail(header.line, u"%1: the column name '%2' %3"_s.arg(where, name, problem));
        result.columns.append(*column);
    }

    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    for (qsizetype r = 1; r < state.records.size(); ++r) {
        const Record &rec = state.records[r];
        if (rec.fields.size() != result.columns.size())
            return fail(rec.line, u"%1 fields, but the first line names %2 columns"_s.arg(rec.fields.size()).arg(result.columns.size()));
        QVariantList row;
        row.reserve(rec.fields.size());
        for (int i = 0; i < rec.fields.size(); ++i) {
            const Column &col = result.columns[i];
            const QString where = u"column %1 (%2)"_s.arg(i + 1).arg(col.name);
            if (!rec.fields[i]) {
                row.append(QVariant());
                continue;
            }
            const std::optional<QString> text = decodeUtf8(*rec.fields[i]);
            if (!text)
                return fail(rec.line, u"%1: not valid UTF-8"_s.arg(where));
            QVariant value;
            bool ok = true;
            switch (col.type) {
            case ColumnType::Text:
            case ColumnType::Memo:
            case ColumnType::YesNo:
            case ColumnType::DateTime:
                value = *text;
                break;
            case ColumnType::Long:
            case ColumnType::Integer:
            case ColumnType::Byte:
                value = c.toLongLong(*text, &ok);
                if (!ok)
                    return fail(rec.line, u"%1: '%2' is not a whole number"_s.arg(where, *text));
                break;
            case ColumnType::Double:
            case ColumnType::Single:
            case ColumnType::Currency:
            case ColumnType::Decimal:
                value = c.toDouble(*text, &ok);
                if (!ok)
                    return fail(rec.line, u"%1: '%2' is not a number (write it with a decimal point, e.g. 10.2)"_s.arg(where, *text));
                break;
            }
            if (const QString problem = valueProblem(col, value); !problem.isEmpty())
                return fail(rec.line, u"%1: %2"_s.arg(where, problem));
            row.append(value);
        }
        result.rows.append(std::move(row));
    }
    *table = std::move(result);
    return true;
}

} // namespace MdbWriter
