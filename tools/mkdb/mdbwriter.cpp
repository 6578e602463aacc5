#include "mdbwriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include <QDateTime>
#include <QLocale>
#include <QSet>
#include <QtEndian>

#include "jet4/catalog.h"
#include "jet4/datapage.h"
#include "jet4/format.h"
#include "jet4/header.h"
#include "jet4/row.h"
#include "jet4/tabledef.h"
#include "jet4/usagemap.h"
#include "platform/regularfile.h"
#include "platform/wholefile.h"

using namespace Qt::StringLiterals;

namespace MdbWriter {
namespace {

using Jet4::PageSize;
constexpr qint64 MaxFileSize = 0x7FFFFFFF;
constexpr quint32 FirstObjectId = 0x0F000100; // objects that are no tables: any Id that is no page
constexpr int MaxCurrency = 922337203; // whole units fit comfortably below 2^63 ten-thousandths

// Says why the database cannot be written, when the caller asks: false, with the reason in *error.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// A table as it goes into the file: its definition, and its rows as they stand on the
// data pages (main) and on the pages that took the data of moved rows.
struct JetTable
{
    QString name;
    Jet4::TableDef def;
    QList<Jet4::PageRow> main;
    QList<Jet4::PageRow> movedBefore;
    QList<Jet4::PageRow> movedAfter;
    QList<std::pair<int, int>> moves; // main row -> index in movedBefore (negative: -1 - i) or movedAfter
    QList<Jet4::PageRow> longValues;  // rows of Memo values too long for their row
    quint32 catalogFlags = 0;
    quint16 catalogRowFlags = 0;

    quint32 tdefPage = 0;
    int definitionPages = 1;
    quint32 firstDataPage = 0;
    QList<int> beforeCounts, mainCounts, afterCounts; // rows on each data page
    QList<int> longValueCounts; // rows on each long-value page, after the data pages
    QList<quint32> bitmapPages; // reference usage map: bitmap page per entry, 0 = none

    // The data pages, which the table's usage map lists.
    int pageCount() const { return int(beforeCounts.size() + mainCounts.size() + afterCounts.size()); }
};

// Where the rows of long values go: given the index of such a row of the table, its
// place. Before the pages are laid out every place is 0; the rows have their size anyway.
using LongValuePlaces = std::function<quint32(int row)>;

bool isNumericType(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QLocale strictC()
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    return c;
}

QString shown(const QVariant &v)
{
    QString s = v.toString();
    if (s.size() > 40)
        s = s.left(40) + u"..."_s;
    return u"'"_s + s + u"'"_s;
}

// A whole number from an integer, an integral double or a decimal text.
bool toWhole(const QVariant &v, qint64 *out)
{
    if (v.metaType().id() == QMetaType::QString) {
        bool ok = false;
        *out = strictC().toLongLong(v.toString().trimmed(), &ok);
        return ok;
    }
    if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float) {
        const double d = v.toDouble();
        if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9.0e15)
            return false;
        *out = qint64(d);
        return true;
    }
    if (v.metaType().id() == QMetaType::ULongLong || v.metaType().id() == QMetaType::ULong) {
        const quint64 u = v.toULongLong();
        if (u > quint64(std::numeric_limits<qint64>::max()))
            return false;
        *out = qint64(u);
        return true;
    }
    if (!isNumericType(v))
        return false;
    *out = v.toLongLong();
    return true;
}

bool toReal(const QVariant &v, double *out)
{
    bool ok = false;
    if (v.metaType().id() == QMetaType::QString)
        *out = strictC().toDouble(v.toString().trimmed(), &ok);
    else if (isNumericType(v))
        *out = v.toDouble(&ok);
    return ok && std::isfinite(*out);
}

QByteArray littleEndian(quint64 bits, int bytes)
{
    QByteArray out(bytes, '\0');
    for (int i = 0; i < bytes; ++i)
        out[i] = char(bits >> (8 * i));
    return out;
}

QByteArray doubleBytes(double d)
{
    quint64 bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    return littleEndian(bits, 8);
}

QString checkText(const Column &column, const QVariant &value, int limit)
{
    const int id = value.metaType().id();
    if (id != QMetaType::QString && id != QMetaType::QByteArray && id != QMetaType::QChar && !isNumericType(value))
        return u"a value of type %1 cannot be stored as text"_s.arg(QString::fromLatin1(value.typeName()));
    const QString s = value.toString();
    if (s.size() > limit)
        return u"the text is %1 characters long, more than the column's %2"_s.arg(s.size()).arg(limit);
    if (s.contains(QChar(0)))
        return u"the text contains the character U+0000"_s;
    if (s.startsWith(QChar(0xFEFF)))
        return u"the text begins with U+FEFF, which marks a compressed text in the file"_s;
    Q_UNUSED(column);
    return {};
}

// Encodes one value (not NULL) as its fixed slot or its variable data into *out.
// Returns why the value cannot be stored, or an empty text.
QString encodeValue(const Column &column, const QVariant &value, Jet4::TextForm form, QByteArray *out)
{
    switch (column.type) {
    case ColumnType::Text:
    case ColumnType::Memo: {
        const bool memo = column.type == ColumnType::Memo;
        if (const QString p = checkText(column, value, memo ? 65535 : column.textLength); !p.isEmpty())
            return p;
        // A Memo's text; the caller decides where it goes.
        *out = Jet4::encodeText(value.toString(), form);
        return {};
    }
    case ColumnType::Long:
    case ColumnType::Integer:
    case ColumnType::Byte: {
        qint64 n = 0;
        if (!toWhole(value, &n))
            return u"%1 is not a whole number"_s.arg(shown(value));
        qint64 lo = std::numeric_limits<qint32>::min(), hi = std::numeric_limits<qint32>::max();
        int bytes = 4;
        if (column.type == ColumnType::Integer) {
            lo = -32768;
            hi = 32767;
            bytes = 2;
        } else if (column.type == ColumnType::Byte) {
            lo = 0;
            hi = 255;
            bytes = 1;
        }
        if (n < lo || n > hi)
            return u"%1 does not fit a %2 column (%3 to %4)"_s.arg(shown(value), typeName(column)).arg(lo).arg(hi);
        *out = littleEndian(quint64(n), bytes);
        return {};
    }
    case ColumnType::Double:
    case ColumnType::Single: {
        double d = 0;
        if (!toReal(value, &d))
            return u"%1 is not a finite number"_s.arg(shown(value));
        if (column.type == ColumnType::Double) {
            *out = doubleBytes(d);
            return {};
        }
        const float f = float(d);
        if (!std::isfinite(f) || (d != 0 && f == 0))
            return u"%1 does not fit a single column"_s.arg(shown(value));
        quint32 bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        *out = littleEndian(bits, 4);
        return {};
    }
    case ColumnType::Currency: {
        double d = 0;
        if (!toReal(value, &d) || std::fabs(d) > MaxCurrency)
            return u"%1 is not an amount of money"_s.arg(shown(value));
        *out = littleEndian(quint64(qint64(std::llround(d * 10000.0))), 8);
        return {};
    }
    case ColumnType::Decimal: {
        double d = 0;
        if (column.scale < 0 || column.scale > 10)
            return u"the scale %1 of a decimal column is not 0 to 10"_s.arg(column.scale);
        const double scaled = toReal(value, &d) ? std::round(d * std::pow(10.0, column.scale)) : 1e300;
        if (std::fabs(scaled) >= 1e18)
            return u"%1 does not fit a decimal column of 18 digits"_s.arg(shown(value));
        // A sign byte, then four 32-bit little-endian words, the most significant first.
        const quint64 whole = quint64(std::fabs(scaled));
        *out = QByteArray(1, scaled < 0 ? char(0x80) : '\0') + littleEndian(0, 8) + littleEndian(whole >> 32, 4)
               + littleEndian(whole & 0xFFFFFFFFu, 4);
        return {};
    }
    case ColumnType::YesNo: {
        qint64 n = 0;
        if (value.metaType().id() != QMetaType::Bool && !toWhole(value, &n))
            return u"%1 is neither yes nor no"_s.arg(shown(value));
        // No is the column's bit left clear: the caller leaves such a value out.
        *out = (value.metaType().id() == QMetaType::Bool ? value.toBool() : n != 0) ? QByteArray("") : QByteArray();
        return {};
    }
    case ColumnType::DateTime: {
        double days = 0;
        if (value.metaType().id() == QMetaType::QDateTime || value.metaType().id() == QMetaType::QDate) {
            const QDateTime t = value.metaType().id() == QMetaType::QDate
                                    ? value.toDate().startOfDay(Qt::UTC)
                                    : value.toDateTime().toUTC();
            if (!t.isValid())
                return u"%1 is not a date"_s.arg(shown(value));
            const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
            days = double(epoch.msecsTo(t)) / 86400000.0;
        } else if (!toReal(value, &days)) {
            return u"%1 is not a date"_s.arg(shown(value));
        }
        *out = doubleBytes(days);
        return {};
    }
    }
    return u"unknown column type"_s;
}

quint8 jetType(ColumnType t)
{
    switch (t) {
    case ColumnType::Text: return Jet4::TextType;
    case ColumnType::Long: return Jet4::LongType;
    case ColumnType::Integer: return Jet4::IntegerType;
    case ColumnType::Byte: return Jet4::ByteType;
    case ColumnType::Double: return Jet4::DoubleType;
    case ColumnType::Single: return Jet4::SingleType;
    case ColumnType::Currency: return Jet4::CurrencyType;
    case ColumnType::YesNo: return Jet4::BoolType;
    case ColumnType::DateTime: return Jet4::DateTimeType;
    case ColumnType::Memo: return Jet4::MemoType;
    case ColumnType::Decimal: return Jet4::NumericType;
    }
    return Jet4::TextType;
}

// Numbers in the order of the columns, fixed offsets and variable indexes in that order.
QList<Jet4::ColumnDef> numberColumns(const QList<Column> &columns)
{
    QList<Jet4::ColumnDef> defs;
    int fixedEnd = 0;
    int varCount = 0;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        Jet4::ColumnDef c = Jet4::columnOfType(columns[i].name, jetType(columns[i].type), columns[i].textLength);
        c.number = quint16(i);
        if (columns[i].type == ColumnType::Decimal) {
            c.scale = quint8(columns[i].scale);
            c.sortOrder = quint16(18 | columns[i].scale << 8); // precision, then scale
        }
        if (c.fixed()) {
            c.fixedOffset = quint16(fixedEnd);
            fixedEnd += Jet4::fixedSize(c.type);
        } else {
            c.varIndex = quint16(varCount++);
        }
        defs.append(c);
    }
    return defs;
}

QList<int> packRows(const QList<Jet4::PageRow> &rows)
{
    QList<int> counts;
    int used = Jet4::DataPageHeaderSize, count = 0;
    for (const Jet4::PageRow &r : rows) {
        const int need = Jet4::rowSpace(r.bytes.size());
        if (count == Jet4::MaxRowsPerPage || used + need > PageSize) {
            counts.append(count);
            used = Jet4::DataPageHeaderSize;
            count = 0;
        }
        used += need;
        ++count;
    }
    if (count > 0)
        counts.append(count);
    return counts;
}

void putPages(QByteArray &image, quint32 firstPage, quint32 owner, const QList<Jet4::PageRow> &rows,
              const QList<int> &counts)
{
    qsizetype first = 0;
    for (qsizetype i = 0; i < counts.size(); ++i) {
        const QByteArray page = Jet4::encodeDataPage(owner, rows.mid(first, counts[i]));
        std::memcpy(image.data() + qint64(firstPage + quint32(i)) * PageSize, page.constData(), PageSize);
        first += counts[i];
    }
}

// Where row `index` of rows packed by `counts` lands, from the page `firstPage` on.
quint32 placeOf(const QList<int> &counts, quint32 firstPage, int index)
{
    for (const int count : counts) {
        if (index < count)
            return Jet4::rowPointer(firstPage, index);
        index -= count;
        ++firstPage;
    }
    return 0;
}

QList<quint32> dataPagesOf(const JetTable &t)
{
    QList<quint32> pages;
    for (int i = 0; i < t.pageCount(); ++i)
        pages.append(t.firstDataPage + quint32(i));
    return pages;
}

bool needsReferenceMap(const JetTable &t)
{
    return t.pageCount() > 0
           && (t.firstDataPage & ~7u) + Jet4::InlineMapPages <= t.firstDataPage + quint32(t.pageCount()) - 1;
}

quint16 fateFlags(RowFate fate)
{
    switch (fate) {
    case RowFate::Deleted:
        return Jet4::DeletedRowFlag;
    case RowFate::DeletedBothFlags:
        return Jet4::DeletedRowFlag | Jet4::MovedRowFlag;
    case RowFate::Moved:
    case RowFate::MovedBack:
        return Jet4::MovedRowFlag;
    case RowFate::Live:
        break;
    }
    return 0;
}

bool isDeleted(RowFate fate)
{
    return fate == RowFate::Deleted || fate == RowFate::DeletedBothFlags;
}

// Puts a row on the table's pages as its fate says.
void placeRow(JetTable &t, QByteArray bytes, RowFate fate)
{
    if (fate == RowFate::Moved || fate == RowFate::MovedBack) {
        QList<Jet4::PageRow> &target = fate == RowFate::Moved ? t.movedAfter : t.movedBefore;
        target.append({std::move(bytes), Jet4::DeletedRowFlag});
        const int at = int(target.size()) - 1;
        t.moves.append({int(t.main.size()), fate == RowFate::Moved ? at : -1 - at});
        bytes = QByteArray(Jet4::MovedRowPointerSize, '\0'); // the pointer, filled in once the pages are known
    }
    t.main.append({std::move(bytes), fateFlags(fate)});
}

Jet4::TableDef catalogDefinition()
{
    Jet4::TableDef def;
    def.tableType = Jet4::SystemTable;
    namespace Name = Jet4::CatalogColumn;
    def.columns = numberColumns({{Name::Id.toString(), ColumnType::Long},
                                 {Name::ParentId.toString(), ColumnType::Long},
                                 {Name::Name.toString(), ColumnType::Text, 255},
                                 {Name::Type.toString(), ColumnType::Integer},
                                 {Name::Flags.toString(), ColumnType::Long},
                                 {Name::LvProp.toString(), ColumnType::Memo}});
    def.columns.last().type = Jet4::OleType;
    def.columns.last().extraFlags = 0;
    def.columns.last().sortOrder = 0;
    def.maxColumns = quint16(def.columns.size());
    def.varColumns = 2;
    return def;
}

QByteArray catalogRow(const Jet4::TableDef &catalog, quint32 id, quint32 parent, const QString &name, qint16 type,
                      quint32 flags)
{
    return Jet4::encodeRow(catalog.columns,
                           {littleEndian(id, 4), littleEndian(parent, 4),
                            Jet4::encodeText(name, Jet4::TextForm::Compressed), littleEndian(quint16(type), 2),
                            littleEndian(flags, 4), std::nullopt},
                           catalog.maxColumns);
}

// A Memo's text as Access stores it: in the row when it is short, else in one row of a
// long-value page, or in a chain of such rows when one cannot hold it.
QByteArray storeLongValue(JetTable &t, const QByteArray &data, const LongValuePlaces &placeOf)
{
    if (data.size() <= Jet4::MaxInlineLongValue)
        return Jet4::encodeInlineLongValue(data);
    const int first = int(t.longValues.size());
    if (data.size() <= Jet4::MaxLongValueRow) {
        t.longValues.append({data, 0});
        return Jet4::encodeLongValueReference(Jet4::LongValueKind::OneRow, quint32(data.size()), placeOf(first));
    }
    constexpr int Chunk = Jet4::MaxLongValueRow - 4;
    for (qsizetype at = 0; at < data.size(); at += Chunk) {
        const bool last = at + Chunk >= data.size();
        const int row = int(t.longValues.size());
        t.longValues.append({littleEndian(last ? 0 : placeOf(row + 1), 4) + data.mid(at, Chunk), 0});
    }
    return Jet4::encodeLongValueReference(Jet4::LongValueKind::RowChain, quint32(data.size()), placeOf(first));
}

// Checks the shape of a table's columns; empty when they can be written.
QString columnsProblem(const Table &in)
{
    const QString where = u"table '%1'"_s.arg(in.name);
    if (std::none_of(in.columns.cbegin(), in.columns.cend(), [](const Column &c) { return !c.deleted; }))
        return u"%1 has no columns."_s.arg(where);
    if (in.columns.size() > Jet4::MaxColumns)
        return u"%1 has %2 columns, more than %3."_s.arg(where).arg(in.columns.size()).arg(Jet4::MaxColumns);
    QSet<QString> seen;
    bool added = false;
    for (const Column &c : in.columns) {
        if (const QString p = nameProblem(c.name); !p.isEmpty())
            return u"%1: the column name '%2' %3."_s.arg(where, c.name, p);
        if (!c.deleted && seen.contains(c.name.toCaseFolded()))
            return u"%1: the column '%2' is there twice."_s.arg(where, c.name);
        if (!c.deleted)
            seen.insert(c.name.toCaseFolded());
        if (c.type == ColumnType::Text && (c.textLength < 1 || c.textLength > 255))
            return u"%1: the text column '%2' has length %3; it must be 1 to 255."_s.arg(where, c.name).arg(c.textLength);
        if (added && !c.addedLater)
            return u"%1: the column '%2' comes after a column added later."_s.arg(where, c.name);
        added = added || c.addedLater;
    }
    if (!in.displayOrder.isEmpty()) {
        QList<int> order = in.displayOrder;
        std::sort(order.begin(), order.end());
        QList<int> kept;
        for (qsizetype i = 0; i < in.columns.size(); ++i)
            if (!in.columns[i].deleted)
                kept.append(int(i));
        if (order != kept)
            return u"%1: the display order does not name each kept column once."_s.arg(where);
    }
    if (!in.primaryKey.isEmpty() && !seen.contains(in.primaryKey.toCaseFolded()))
        return u"%1: the primary key '%2' is no column of it."_s.arg(where, in.primaryKey);
    if (in.rowsBeforeAddition < 0 || in.rowsBeforeAddition > in.rows.size() || in.fates.size() > in.rows.size())
        return u"%1: more row fates or rows before the addition than rows."_s.arg(where);
    return {};
}

// Checks one user table and encodes its rows.
bool buildTable(const Table &in, JetTable *out, QString *error, const LongValuePlaces &longValues)
{
    const QString where = u"table '%1'"_s.arg(in.name);
    if (const QString p = nameProblem(in.name); !p.isEmpty())
        return fail(error, u"The table name '%1' %2."_s.arg(in.name, p));
    if (!in.system && in.name.startsWith(u"MSys"_s, Qt::CaseInsensitive))
        return fail(error, u"The table name '%1' begins with MSys, which is kept for system tables."_s.arg(in.name));
    if (const QString p = columnsProblem(in); !p.isEmpty())
        return fail(error, p);
    out->name = in.name;
    out->catalogFlags = in.system ? Jet4::SystemTableFlags : 0;
    out->catalogRowFlags = fateFlags(in.catalogFate);

    const QList<Jet4::ColumnDef> all = numberColumns(in.columns);
    Jet4::TableDef &def = out->def;
    def.tableType = in.system ? Jet4::SystemTable : Jet4::UserTable;
    def.maxColumns = quint16(all.size());
    def.varColumns = quint16(std::count_if(all.cbegin(), all.cend(), [](const Jet4::ColumnDef &c) { return !c.fixed(); }));
    QList<int> order = in.displayOrder;
    if (order.isEmpty()) {
        for (qsizetype i = 0; i < in.columns.size(); ++i)
            if (!in.columns[i].deleted)
                order.append(int(i));
    }
    for (const int i : std::as_const(order))
        def.columns.append(all[i]);
    if (!in.primaryKey.isEmpty()) {
        for (const Jet4::ColumnDef &c : std::as_const(def.columns))
            if (c.name.compare(in.primaryKey, Qt::CaseInsensitive) == 0)
                def.indexes.append({u"PrimaryKey"_s, {c.number}, true});
    }
    const qsizetype definition = Jet4::encodeTableDef(def).size();
    if (definition > PageSize)
        out->definitionPages = 1 + int((definition - PageSize + PageSize - Jet4::ContinuationHeaderSize - 1)
                                       / (PageSize - Jet4::ContinuationHeaderSize));

    const int firstAdded = int(std::find_if(in.columns.cbegin(), in.columns.cend(), [](const Column &c) { return c.addedLater; })
                               - in.columns.cbegin());
    quint32 live = 0;
    QList<std::optional<QByteArray>> values(in.columns.size());
    for (qsizetype r = 0; r < in.rows.size(); ++r) {
        const QVariantList &row = in.rows[r];
        if (row.size() != in.columns.size())
            return fail(error, u"%1, row %2: %3 values, but the table has %4 columns."_s.arg(where).arg(r + 1).arg(row.size()).arg(in.columns.size()));
        for (qsizetype i = 0; i < row.size(); ++i) {
            values[i] = std::nullopt;
            if (row[i].isNull())
                continue;
            QByteArray bytes;
            const QString p = encodeValue(in.columns[i], row[i], in.textForm, &bytes);
            if (!p.isEmpty())
                return fail(error, u"%1, row %2, column '%3': %4."_s.arg(where).arg(r + 1).arg(in.columns[i].name, p));
            if (in.columns[i].type == ColumnType::Memo)
                bytes = storeLongValue(*out, bytes, longValues);
            // A Yes/No column's No is its bit left clear.
            if (in.columns[i].type != ColumnType::YesNo || !bytes.isNull())
                values[i] = bytes;
        }
        const int held = r < in.rowsBeforeAddition ? firstAdded : int(in.columns.size());
        QByteArray encoded = Jet4::encodeRow(all, values, held);
        if (encoded.size() > Jet4::MaxRowSize)
            return fail(error, u"%1, row %2: the row takes %3 bytes, more than the %4 a row can hold."_s.arg(where).arg(r + 1).arg(encoded.size()).arg(Jet4::MaxRowSize));
        const RowFate fate = r < in.fates.size() ? in.fates[r] : RowFate::Live;
        live += isDeleted(fate) ? 0 : 1;
        placeRow(*out, std::move(encoded), fate);
    }
    def.rowCount = in.storedRowCount.value_or(live);
    return true;
}

} // namespace

QString nameProblem(const QString &name)
{
    if (name.isEmpty())
        return u"is empty"_s;
    if (name.size() > Jet4::MaxNameLength)
        return u"is %1 characters long, more than %2"_s.arg(name.size()).arg(Jet4::MaxNameLength);
    if (name.startsWith(u' '))
        return u"begins with a space"_s;
    for (QChar c : name) {
        if (c.unicode() < 0x20)
            return u"contains a control character"_s;
        if (u".!`[]"_s.contains(c))
            return u"contains '%1', which a name may not contain"_s.arg(c);
    }
    return {};
}

QString valueProblem(const Column &column, const QVariant &value)
{
    if (value.isNull())
        return {};
    QByteArray bytes;
    return encodeValue(column, value, Jet4::TextForm::Compressed, &bytes);
}

QString typeName(const Column &column)
{
    switch (column.type) {
    case ColumnType::Text: return u"text(%1)"_s.arg(column.textLength);
    case ColumnType::Long: return u"long"_s;
    case ColumnType::Integer: return u"integer"_s;
    case ColumnType::Byte: return u"byte"_s;
    case ColumnType::Double: return u"double"_s;
    case ColumnType::Single: return u"single"_s;
    case ColumnType::Currency: return u"currency"_s;
    case ColumnType::YesNo: return u"yesno"_s;
    case ColumnType::DateTime: return u"datetime"_s;
    case ColumnType::Memo: return u"memo"_s;
    case ColumnType::Decimal: return u"decimal"_s;
    }
    return {};
}

QString passwordTooLong(const QString &password)
{
    if (password.size() <= Jet4::MaxPasswordLength)
        return {};
    return u"The database password is %1 characters long, more than %2."_s.arg(password.size()).arg(Jet4::MaxPasswordLength);
}

QByteArray databaseImage(const Database &db, QString *error)
{
    if (const QString tooLong = passwordTooLong(db.password); !tooLong.isEmpty()) {
        fail(error, tooLong);
        return {};
    }
    if (db.password.contains(QChar(0))) {
        fail(error, u"The database password contains the character U+0000."_s);
        return {};
    }
    if (!std::isfinite(db.creationDate) || db.creationDate < 0 || db.creationDate >= 2958466) {
        fail(error, u"The creation date %1 is not a date between 1899 and 9999."_s.arg(db.creationDate));
        return {};
    }

    QList<JetTable> tables;
    QSet<QString> names;
    const LongValuePlaces unplaced = [](int) { return quint32(0); };
    for (const Table &t : db.tables) {
        JetTable jt;
        if (!buildTable(t, &jt, error, unplaced))
            return {};
        const bool dropped = isDeleted(t.catalogFate);
        if (!dropped && names.contains(t.name.toCaseFolded())) {
            fail(error, u"The table '%1' is there twice."_s.arg(t.name));
            return {};
        }
        if (!dropped)
            names.insert(t.name.toCaseFolded());
        tables.append(std::move(jt));
    }
    for (const CatalogObject &o : db.objects) {
        if (const QString p = nameProblem(o.name); !p.isEmpty()) {
            fail(error, u"The object name '%1' %2."_s.arg(o.name, p));
            return {};
        }
    }

    // Page plan: 0 header, 1 global usage map, 2 catalog definition, then the pages holding
    // two usage maps per table (catalog first), each user table's definition followed by its
    // data pages, the catalog's data pages, and last any bitmap pages of reference maps.
    JetTable catalog;
    catalog.name = Jet4::CatalogName.toString();
    catalog.def = catalogDefinition();
    catalog.tdefPage = Jet4::CatalogDefinitionPage;
    const int mapRows = 2 * int(tables.size() + 1);
    const int mapsPerPage = std::min(Jet4::MaxRowsPerPage, (PageSize - Jet4::DataPageHeaderSize) / Jet4::rowSpace(Jet4::UsageMapSize));
    const int mapPages = (mapRows + mapsPerPage - 1) / mapsPerPage;
    qint64 next = 3 + mapPages;
    const auto layOut = [&next](JetTable &t) {
        t.beforeCounts = packRows(t.movedBefore);
        t.mainCounts = packRows(t.main);
        t.afterCounts = packRows(t.movedAfter);
        t.longValueCounts = packRows(t.longValues);
        t.firstDataPage = quint32(next);
        next += t.pageCount() + t.longValueCounts.size();
    };
    for (JetTable &t : tables) {
        t.tdefPage = quint32(next);
        next += t.definitionPages;
        layOut(t);
        if (next * PageSize > MaxFileSize) {
            fail(error, u"The database would be larger than the 2 GB a file can hold."_s);
            return {};
        }
    }
    // Now that the pages are known, the rows again with the places of their long values.
    for (qsizetype k = 0; k < tables.size(); ++k) {
        JetTable &t = tables[k];
        const quint32 longValuePage = t.firstDataPage + quint32(t.pageCount());
        const QList<int> counts = t.longValueCounts;
        JetTable placed;
        buildTable(db.tables[k], &placed, error, [&](int row) { return placeOf(counts, longValuePage, row); });
        t.main = std::move(placed.main);
        t.movedBefore = std::move(placed.movedBefore);
        t.movedAfter = std::move(placed.movedAfter);
        t.longValues = std::move(placed.longValues);
    }
    const auto addCatalogRow = [&catalog](quint32 id, quint32 parent, const QString &name, qint16 type, quint32 flags,
                                          quint16 rowFlags = 0) {
        catalog.main.append({catalogRow(catalog.def, id, parent, name, type, flags), rowFlags});
    };
    namespace J = Jet4;
    addCatalogRow(J::TablesContainer, J::ContainersParent, u"Tables"_s, J::ContainerObject, J::SystemObjectFlag);
    addCatalogRow(J::DatabasesContainer, J::ContainersParent, u"Databases"_s, J::ContainerObject, J::SystemObjectFlag);
    addCatalogRow(J::RelationshipsContainer, J::ContainersParent, u"Relationships"_s, J::ContainerObject,
                  J::SystemObjectFlag);
    addCatalogRow(J::CatalogDefinitionPage, J::TablesContainer, J::CatalogName.toString(), J::TableObject,
                  J::SystemObjectFlag);
    for (const JetTable &t : tables)
        addCatalogRow(t.tdefPage, J::TablesContainer, t.name, J::TableObject, t.catalogFlags, t.catalogRowFlags);
    for (qsizetype i = 0; i < db.objects.size(); ++i)
        addCatalogRow(FirstObjectId + quint32(i), J::TablesContainer, db.objects[i].name, db.objects[i].type,
                      db.objects[i].flags);
    catalog.def.rowCount = quint32(catalog.main.size());
    layOut(catalog);

    QList<JetTable *> all{&catalog};
    for (JetTable &t : tables)
        all.append(&t);
    for (JetTable *t : all) {
        if (!needsReferenceMap(*t))
            continue;
        t->bitmapPages = QList<quint32>(Jet4::ReferenceMapEntries, 0);
        const quint32 firstEntry = t->firstDataPage / Jet4::PagesPerBitmapPage;
        const quint32 lastEntry = (t->firstDataPage + quint32(t->pageCount()) - 1) / Jet4::PagesPerBitmapPage;
        for (quint32 e = firstEntry; e <= lastEntry; ++e) {
            if (e >= quint32(Jet4::ReferenceMapEntries)) {
                fail(error, u"The database would be larger than the 2 GB a file can hold."_s);
                return {};
            }
            t->bitmapPages[e] = quint32(next++);
        }
    }
    if (next * PageSize > MaxFileSize) {
        fail(error, u"The database would be larger than the 2 GB a file can hold."_s);
        return {};
    }

    QByteArray image(next * PageSize, '\0');
    Jet4::Header header;
    header.password = db.password;
    header.created = db.creationDate;
    std::memcpy(image.data(), Jet4::encodeHeader(header).constData(), PageSize);

    // Global usage map: no free pages.
    putPages(image, 1, 0, {{QByteArray(Jet4::UsageMapSize, '\0'), 0}}, {1});

    QList<Jet4::PageRow> maps;
    for (const JetTable *t : all) {
        const QList<quint32> pages = dataPagesOf(*t);
        if (t->bitmapPages.isEmpty()) {
            maps.append({Jet4::encodeInlineMap(pages), 0});
        } else {
            maps.append({Jet4::encodeReferenceMap(t->bitmapPages), 0});
            for (const quint32 p : pages) {
                QByteArray bitmap = image.mid(qint64(t->bitmapPages[p / Jet4::PagesPerBitmapPage]) * PageSize, PageSize);
                Jet4::markInBitmapPage(bitmap, p);
                std::memcpy(image.data() + qint64(t->bitmapPages[p / Jet4::PagesPerBitmapPage]) * PageSize,
                            bitmap.constData(), PageSize);
            }
        }
        maps.append({Jet4::encodeInlineMap(pages.isEmpty() ? QList<quint32>() : QList<quint32>{pages.last()}), 0});
    }
    QList<int> mapCounts;
    for (int p = 0; p < mapPages; ++p)
        mapCounts.append(std::min(mapsPerPage, int(maps.size()) - p * mapsPerPage));
    putPages(image, 3, 0, maps, mapCounts);

    for (qsizetype k = 0; k < all.size(); ++k) {
        JetTable &t = *all[k];
        const auto mapPointer = [&](qsizetype row) {
            return Jet4::rowPointer(quint32(3 + row / mapsPerPage), int(row % mapsPerPage));
        };
        t.def.ownedPages = mapPointer(2 * k);
        t.def.freeSpacePages = mapPointer(2 * k + 1);
        QList<quint32> definitionPages;
        for (int i = 0; i < t.definitionPages; ++i)
            definitionPages.append(t.tdefPage + quint32(i));
        const QList<QByteArray> tdef = Jet4::tableDefPages(Jet4::encodeTableDef(t.def), definitionPages);
        for (qsizetype i = 0; i < tdef.size(); ++i)
            std::memcpy(image.data() + qint64(definitionPages[i]) * PageSize, tdef[i].constData(), PageSize);

        const quint32 beforePage = t.firstDataPage;
        const quint32 mainPage = beforePage + quint32(t.beforeCounts.size());
        const quint32 afterPage = mainPage + quint32(t.mainCounts.size());
        for (const auto &[row, target] : std::as_const(t.moves)) {
            const quint32 at = target >= 0 ? placeOf(t.afterCounts, afterPage, target)
                                           : placeOf(t.beforeCounts, beforePage, -1 - target);
            QByteArray &pointer = t.main[row].bytes;
            pointer[0] = char(Jet4::rowOf(at));
            const quint32 page = Jet4::pageOf(at);
            pointer[1] = char(page);
            pointer[2] = char(page >> 8);
            pointer[3] = char(page >> 16);
        }
        putPages(image, beforePage, t.tdefPage, t.movedBefore, t.beforeCounts);
        putPages(image, mainPage, t.tdefPage, t.main, t.mainCounts);
        putPages(image, afterPage, t.tdefPage, t.movedAfter, t.afterCounts);
        putPages(image, afterPage + quint32(t.afterCounts.size()), Jet4::LongValuePageOwner, t.longValues,
                 t.longValueCounts);
    }
    return image;
}

bool writeDatabase(const Database &db, const QString &path, QString *error)
{
    const QByteArray image = databaseImage(db, error);
    if (image.isEmpty())
        return false;
    if (!WholeFile::write(path, image))
        return fail(error, cannotWrite(path));
    return true;
}

QString cannotWrite(const QString &path)
{
    // Only a regular file is ever replaced, and a write that fails leaves it as it was.
    const FileFault state = RegularFile::state(path);
    if (state == FileFault::NotRegular)
        return u"Cannot write %1: it is a folder, FIFO or device, not a regular file"_s.arg(path);
    return u"Cannot write %1: the write failed (a missing folder, no permission or a full disk); a file "
           "that was there is left as it was"_s.arg(path);
}

} // namespace MdbWriter
