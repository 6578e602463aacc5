#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>

#include "jet4/tabledef.h"

// The layout of a row:
//   2 bytes       the number of columns the row holds (columns added to the table later
//                 are not in rows written before);
//   fixed area    each fixed column at 2 + its fixed offset, NULL ones too;
//   variable data the values of the variable columns, back to back;
//   offset table  only when the row holds a variable column: the end of the variable
//                 data, the start of each variable column from the last to the first, and
//                 their number, 2 bytes each;
//   null mask     (columns + 7) / 8 bytes, bit n set when column number n has a value.
// A column is found by its number, fixed offset and variable index, never by its place in
// the definition: a deleted column leaves a gap in the numbers and its bytes in the rows.
namespace Jet4 {

class RowView
{
public:
    // False when the row does not hold together: too short for its own column count and
    // null mask, or with variable offsets outside the row or running backwards. `columns`
    // are the table's: whether the row holds a variable one says if it has an offset table
    // (a row written before the table's first variable column was added has none).
    bool parse(QByteArrayView row, const QList<ColumnDef> &columns);

    int columnCount() const { return m_columns; }
    // The column's bit in the null mask: false also for a column the row does not hold.
    bool present(quint16 number) const;

    enum class Field { Null, Value, OutsideRow };
    // The bytes of a column that is present. A variable column past the row's offset table
    // is NULL; a fixed one whose bytes are not all in the fixed area lies outside the row.
    Field field(const ColumnDef &column, QByteArrayView *bytes) const;

private:
    QByteArrayView m_row;
    int m_columns = 0;
    int m_maskStart = 0;
    int m_varCount = 0;
    int m_tableEnd = 0; // where the offset table starts, or the null mask when there is none
    int m_fixedEnd = 0; // where the fixed area ends
};

// A value for each entry of `columns` (the table's columns with deleted ones included, in
// any order): the fixed slot or the variable data; nullopt for NULL, and for a Yes/No
// column nullopt for No and any bytes for Yes. The row holds the columns numbered below
// heldColumns.
QByteArray encodeRow(const QList<ColumnDef> &columns, const QList<std::optional<QByteArray>> &values,
                     int heldColumns);

} // namespace Jet4
