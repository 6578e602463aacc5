#include "jet4/row.h"

#include <algorithm>
#include <cstring>

#include "jet4/format.h"
#include "jet4/values.h"

namespace Jet4 {

namespace {

int maskSize(int columns)
{
    return (columns + 7) / 8;
}

int slotSize(const ColumnDef &column)
{
    const int size = fixedSize(column.type);
    return size >= 0 ? size : column.length;
}

} // namespace

bool RowView::parse(QByteArrayView row, const QList<ColumnDef> &columns)
{
    m_row = row;
    if (row.size() < 2)
        return false;
    m_columns = get16(row, 0);
    const bool hasOffsetTable = std::any_of(columns.cbegin(), columns.cend(), [this](const ColumnDef &c) {
        return !c.fixed() && c.number < m_columns;
    });
    const int size = int(row.size());
    m_maskStart = size - maskSize(m_columns);
    m_varCount = 0;
    m_tableEnd = m_maskStart;
    m_fixedEnd = m_maskStart;
    if (m_maskStart < 2)
        return false;
    if (!hasOffsetTable)
        return true;
    const int countAt = m_maskStart - 2;
    if (countAt < 4)
        return false;
    m_varCount = get16(row, countAt);
    m_tableEnd = countAt - 2 * (m_varCount + 1);
    if (m_tableEnd < 2)
        return false;
    // Each start, then the end of the variable data: never backwards, never past the table.
    int previous = 2;
    for (int i = 0; i <= m_varCount; ++i) {
        const int at = get16(row, countAt - 2 * (i + 1));
        if (at < previous || at > m_tableEnd)
            return false;
        previous = at;
    }
    m_fixedEnd = get16(row, countAt - 2);
    return true;
}

bool RowView::present(quint16 number) const
{
    return number < m_columns && (byteAt(m_row, m_maskStart + number / 8) >> (number % 8) & 1);
}

RowView::Field RowView::field(const ColumnDef &column, QByteArrayView *bytes) const
{
    if (!present(column.number))
        return Field::Null;
    if (column.fixed()) {
        const int start = 2 + column.fixedOffset;
        const int size = slotSize(column);
        if (start + size > m_fixedEnd)
            return Field::OutsideRow;
        *bytes = m_row.sliced(start, size);
        return Field::Value;
    }
    if (column.varIndex >= m_varCount)
        return Field::Null;
    const int countAt = m_maskStart - 2;
    const int start = get16(m_row, countAt - 2 * (column.varIndex + 1));
    const int end = get16(m_row, countAt - 2 * (column.varIndex + 2));
    *bytes = m_row.sliced(start, end - start);
    return Field::Value;
}

QByteArray encodeRow(const QList<ColumnDef> &columns, const QList<std::optional<QByteArray>> &values,
                     int heldColumns)
{
    QByteArray row;
    append16(row, quint16(heldColumns));
    int fixedEnd = 0;
    int varCount = 0;
    bool offsetTable = false;
    for (const ColumnDef &c : columns) {
        if (c.number >= heldColumns)
            continue;
        if (c.fixed()) {
            fixedEnd = std::max(fixedEnd, c.fixedOffset + slotSize(c));
        } else {
            varCount = std::max(varCount, c.varIndex + 1);
            offsetTable = true;
        }
    }
    row.append(QByteArray(fixedEnd, '\0'));
    QByteArray mask(maskSize(heldColumns), '\0');
    QList<int> varStart(varCount, 0);
    QList<const QByteArray *> varData(varCount, nullptr);
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const ColumnDef &c = columns[i];
        if (c.number >= heldColumns || !values[i])
            continue;
        mask[c.number / 8] = char(quint8(mask[c.number / 8]) | (1u << (c.number % 8)));
        if (c.type == BoolType)
            continue;
        if (c.fixed())
            std::memcpy(row.data() + 2 + c.fixedOffset, values[i]->constData(),
                        size_t(std::min<qsizetype>(values[i]->size(), slotSize(c))));
        else
            varData[c.varIndex] = &*values[i];
    }
    for (int v = 0; v < varCount; ++v) {
        varStart[v] = int(row.size());
        if (varData[v])
            row.append(*varData[v]);
    }
    if (offsetTable) {
        append16(row, quint16(row.size()));
        for (int v = varCount - 1; v >= 0; --v)
            append16(row, quint16(varStart[v]));
        append16(row, quint16(varCount));
    }
    row.append(mask);
    return row;
}

} // namespace Jet4
