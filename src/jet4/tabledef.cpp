#include "jet4/tabledef.h"

#include <QSet>

#include <cstring>

#include "jet4/format.h"
#include "jet4/datapage.h"
#include "jet4/values.h"

using namespace Qt::StringLiterals;

namespace Jet4 {

namespace {

// Header fields.
constexpr int FreeSpaceOffset = 2;
constexpr int NextPageOffset = 4;
constexpr int LengthOffset = 8;
constexpr int MagicOffset = 12;
constexpr int RowCountOffset = 16;
constexpr int TableTypeOffset = 40;
constexpr int MaxColumnsOffset = 41;
constexpr int VarColumnsOffset = 43;
constexpr int ColumnCountOffset = 45;
constexpr int LogicalIndexCountOffset = 47;
constexpr int RealIndexCountOffset = 51;
constexpr int OwnedPagesOffset = 55;
constexpr int FreeSpacePagesOffset = 59;

// Descriptor fields.
constexpr int TypeField = 0;
constexpr int NumberField = 5;
constexpr int VarIndexField = 7;
constexpr int NumberAgainField = 9;
constexpr int SortOrderField = 11; // Numeric: its precision, then at 12 its scale
constexpr int ScaleField = 12;
constexpr int FlagsField = 15;
constexpr int ExtraFlagsField = 16;
constexpr int FixedOffsetField = 21;
constexpr int LengthField = 23;

// A constant Access writes into the header, each descriptor and each index; no reader needs it.
constexpr quint32 Magic = 0x659;
constexpr int MaxIndexColumns = 10;
constexpr quint16 UnusedIndexColumn = 0xFFFF;
constexpr quint8 PrimaryKeyIndex = 0x01;
// Counts no table comes near: Access allows 255 columns and 32 indexes.
constexpr quint32 MaxIndexes = 256;


void appendName(QByteArray &out, const QString &name)
{
    const QByteArray bytes = encodeText(name, TextForm::Plain);
    append16(out, quint16(bytes.size()));
    out.append(bytes);
}

} // namespace

ColumnDef columnOfType(const QString &name, quint8 type, int textLength)
{
    ColumnDef c;
    c.name = name;
    c.type = type;
    const int size = fixedSize(type);
    c.flags = UpdatableColumn | (size >= 0 ? FixedLengthColumn : 0);
    if (size >= 0)
        c.length = quint16(size);
    if (type == TextType)
        c.length = quint16(2 * textLength);
    if (type == TextType || type == MemoType) {
        c.extraFlags = CompressedTextColumn;
        c.sortOrder = 0x0409;
    }
    return c;
}

QByteArray encodeTableDef(const TableDef &table)
{
    QByteArray out(TableDefinitionHeaderSize, '\0');
    out[0] = char(TableDefinitionPage);
    out[1] = 0x01;
    put32(out, MagicOffset, Magic);
    put32(out, RowCountOffset, table.rowCount);
    out[24] = 0x01;
    out[TableTypeOffset] = char(table.tableType);
    put16(out, MaxColumnsOffset, table.maxColumns);
    put16(out, VarColumnsOffset, table.varColumns);
    put16(out, ColumnCountOffset, quint16(table.columns.size()));
    put32(out, LogicalIndexCountOffset, quint32(table.indexes.size()));
    put32(out, RealIndexCountOffset, quint32(table.indexes.size()));
    put32(out, OwnedPagesOffset, table.ownedPages);
    put32(out, FreeSpacePagesOffset, table.freeSpacePages);

    out.append(QByteArray(RealIndexEntrySize * table.indexes.size(), '\0'));
    for (const ColumnDef &c : table.columns) {
        QByteArray d(ColumnDescriptorSize, '\0');
        d[TypeField] = char(c.type);
        put32(d, 1, Magic);
        put16(d, NumberField, c.number);
        put16(d, VarIndexField, c.fixed() ? 0 : c.varIndex);
        put16(d, NumberAgainField, c.number);
        put16(d, SortOrderField, c.sortOrder);
        d[FlagsField] = char(c.flags);
        d[ExtraFlagsField] = char(c.extraFlags);
        put16(d, FixedOffsetField, c.fixed() ? c.fixedOffset : 0);
        put16(d, LengthField, c.length);
        out.append(d);
    }
    for (const ColumnDef &c : table.columns)
        appendName(out, c.name);

    for (const IndexDef &index : table.indexes) {
        append32(out, Magic);
        for (int i = 0; i < MaxIndexColumns; ++i) {
            append16(out, i < index.columns.size() ? index.columns[i] : UnusedIndexColumn);
            out.append(char(i < index.columns.size() ? 0x01 : 0x00)); // ascending
        }
        out.append(QByteArray(RealIndexDefinitionSize - 4 - 3 * MaxIndexColumns, '\0'));
    }
    for (qsizetype i = 0; i < table.indexes.size(); ++i) {
        append32(out, Magic);
        append32(out, quint32(i)); // logical index number
        append32(out, quint32(i)); // its real index
        out.append('\0');          // no related table
        append32(out, 0xFFFFFFFFu);
        append32(out, 0);
        out.append(QByteArray(2, '\0'));
        out.append(char(table.indexes[i].primaryKey ? PrimaryKeyIndex : 0));
        append32(out, 0);
    }
    for (const IndexDef &index : table.indexes)
        appendName(out, index.name);
    append16(out, 0xFFFF); // no long-value usage maps of columns follow

    put32(out, LengthOffset, quint32(out.size()));
    put16(out, FreeSpaceOffset, quint16(qMax(0, PageSize - int(out.size()) - ContinuationHeaderSize)));
    return out;
}

QList<QByteArray> tableDefPages(const QByteArray &content, const QList<quint32> &pageNumbers)
{
    QList<QByteArray> pages;
    qsizetype at = 0;
    for (qsizetype i = 0; i < pageNumbers.size(); ++i) {
        QByteArray page(PageSize, '\0');
        if (i == 0) {
            const qsizetype n = qMin(content.size(), qsizetype(PageSize));
            std::memcpy(page.data(), content.constData(), size_t(n));
            at = n;
        } else {
            page[0] = char(TableDefinitionPage);
            page[1] = 0x01;
            const qsizetype n = qMin(content.size() - at, qsizetype(PageSize - ContinuationHeaderSize));
            if (n > 0)
                std::memcpy(page.data() + ContinuationHeaderSize, content.constData() + at, size_t(n));
            at += qMax(qsizetype(0), n);
        }
        put32(page, NextPageOffset, i + 1 < pageNumbers.size() ? pageNumbers[i + 1] : 0);
        pages.append(page);
    }
    return pages;
}

Result<TableDef> decodeTableDef(QByteArrayView content)
{
    if (content.size() < TableDefinitionHeaderSize || byteAt(content, 0) != TableDefinitionPage) {
        return Failure{u"not a table definition"_s};
    }
    TableDef table;
    table.rowCount = get32(content, RowCountOffset);
    table.tableType = byteAt(content, TableTypeOffset);
    table.maxColumns = get16(content, MaxColumnsOffset);
    table.varColumns = get16(content, VarColumnsOffset);
    const quint16 columnCount = get16(content, ColumnCountOffset);
    const quint32 logicalIndexes = get32(content, LogicalIndexCountOffset);
    const quint32 realIndexes = get32(content, RealIndexCountOffset);
    table.ownedPages = get32(content, OwnedPagesOffset);
    table.freeSpacePages = get32(content, FreeSpacePagesOffset);
    if (realIndexes > MaxIndexes || logicalIndexes > MaxIndexes) {
        return Failure{u"%1 indexes"_s.arg(qMax(realIndexes, logicalIndexes))};
    }
    if (columnCount == 0) {
        return Failure{u"no columns"_s};
    }
    if (columnCount > MaxColumns || table.maxColumns > MaxColumns) {
        return Failure{u"its definition counts %1 columns, more than %2"_s.arg(qMax(columnCount, table.maxColumns))
                           .arg(MaxColumns)};
    }

    const qsizetype descriptors = TableDefinitionHeaderSize + qsizetype(RealIndexEntrySize) * realIndexes;
    qsizetype names = descriptors + qsizetype(ColumnDescriptorSize) * columnCount;
    if (names > content.size()) {
        return Failure{u"its %1 column descriptors run past its end"_s.arg(columnCount)};
    }
    QSet<quint16> numbers;
    table.columns.reserve(columnCount);
    for (int i = 0; i < columnCount; ++i) {
        const QByteArrayView d = content.sliced(descriptors + qsizetype(ColumnDescriptorSize) * i, ColumnDescriptorSize);
        ColumnDef c;
        c.type = byteAt(d, TypeField);
        c.number = get16(d, NumberField);
        c.varIndex = get16(d, VarIndexField);
        c.sortOrder = get16(d, SortOrderField);
        c.scale = byteAt(d, ScaleField);
        c.flags = byteAt(d, FlagsField);
        c.extraFlags = byteAt(d, ExtraFlagsField);
        c.fixedOffset = get16(d, FixedOffsetField);
        c.length = get16(d, LengthField);

        const quint16 nameBytes = get16(content, names);
        if (nameBytes > 2 * MaxNameLength || names + 2 + nameBytes > content.size()) {
            return Failure{u"the name of column %1 runs past its end"_s.arg(i + 1)};
        }
        c.name = decodeText(content.sliced(names + 2, nameBytes));
        names += 2 + nameBytes;
        if (numbers.contains(c.number)) {
            return Failure{u"two columns with the number %1"_s.arg(c.number)};
        }
        numbers.insert(c.number);
        if (c.fixed() && c.type != BoolType) {
            const int size = fixedSize(c.type) >= 0 ? fixedSize(c.type) : int(c.length);
            if (int(c.fixedOffset) + size > MaxRowSize) {
                return Failure{u"column %1 lies outside a row"_s.arg(c.name)};
            }
        }
        table.columns.append(c);
    }
    return table;
}

} // namespace Jet4
